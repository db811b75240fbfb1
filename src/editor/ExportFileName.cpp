#include "editor/ExportFileName.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>

namespace tavelo::editor {

QString ExportFileName::timestamp(double secondsSince1970) {
    if (!std::isfinite(secondsSince1970)) {
        secondsSince1970 = 0;  // a clock gone wrong still yields a usable name
    }
    // Fixed notation without a precision is the shortest form that round-trips; a double needs
    // at most 309 digits before the point and 17 significant digits.
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                            secondsSince1970, std::chars_format::fixed);
    QString text =
        QString::fromLatin1(buffer.data(), error == std::errc() ? end - buffer.data() : 0);
    if (!text.contains(u'.')) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString ExportFileName::of(const QString& prefix, double secondsSince1970) {
    return prefix + timestamp(secondsSince1970) + QStringLiteral(".png");
}

double ExportFileName::now() {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(micros) / 1e6;
}

}  // namespace tavelo::editor
