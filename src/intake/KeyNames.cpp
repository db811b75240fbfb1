#include "intake/KeyNames.h"

#include <optional>

namespace tavelo::intake {

namespace {

struct KeyName {
    quint32 keyCode;
    const char* name;  // UTF-8
};

// Letter and digit keys by position on a US keyboard.
constexpr KeyName sharedNames[] = {
    {0, "A"},  {1, "S"},  {2, "D"},  {3, "F"},  {4, "H"},  {5, "G"},  {6, "Z"},  {7, "X"},
    {8, "C"},  {9, "V"},  {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"},
    {17, "T"}, {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {25, "9"},
    {26, "7"}, {28, "8"}, {29, "0"}, {31, "O"}, {32, "U"}, {34, "I"}, {35, "P"}, {37, "L"},
    {38, "J"}, {40, "K"}, {45, "N"}, {46, "M"},
};

constexpr KeyName recorderOnlyNames[] = {
    {36, "↩"},  // Return
    {49, "␣"},  // Space
    {53, "⎋"},  // Escape
};

template <std::size_t N>
std::optional<QString> lookUp(const KeyName (&table)[N], quint32 keyCode) {
    for (const KeyName& row : table) {
        if (row.keyCode == keyCode) {
            return QString::fromUtf8(row.name);
        }
    }
    return std::nullopt;
}

}  // namespace

QString menuKeyName(quint32 keyCode) {
    if (auto name = lookUp(sharedNames, keyCode)) {
        return *name;
    }
    return QStringLiteral("KeyCode %1").arg(keyCode);
}

QString recorderKeyName(quint32 keyCode) {
    if (auto name = lookUp(sharedNames, keyCode)) {
        return *name;
    }
    if (auto name = lookUp(recorderOnlyNames, keyCode)) {
        return *name;
    }
    return QString::number(keyCode);
}

}  // namespace tavelo::intake
