/*
 * Converts colours to and from hexadecimal text. Writing cuts each component to 8 bits and adds
 * alpha only when it is below full. Reading has two doors: colorFromHexString() trims, scans and
 * picks a layout by length, and gives some colour for whatever it gets, while colorFromText()
 * accepts only palette names and strictly formed hex, then hands the hex to the lenient reader.
 */
#include "styling/presets/ColorHexCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QList>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include "styling/presets/Palette.h"

namespace tavelo::styling {

namespace {

// NaN is caught first because std::clamp would let it through and converting it to int is
// undefined. Otherwise 1.2 gives 255 and -0.1 gives 0.
int channel(double component) {
    // Components outside 0…1 are clamped before they are cut to 8 bits.
    const double c = std::isnan(component) ? 0.0 : std::clamp(component, 0.0, 1.0);
    return static_cast<int>(c * 255.0);
}

// Goes by Unicode category, so letters and digits of other scripts also survive the trimming and
// count towards the length that decides the layout.
bool isLetterMarkOrDigit(char32_t codePoint) {
    switch (QChar::category(codePoint)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            return true;
        default:
            return false;
    }
}

QString trimmed(QStringView text) {
    // Whole code points are needed here: a character stored as a surrogate pair would otherwise be
    // classified as two halves, neither of them a letter.
    const QList<uint> codePoints = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = codePoints.size();
    while (first < last && !isLetterMarkOrDigit(codePoints[first])) {
        ++first;
    }
    // Stops at first, so text with nothing to keep gives an empty string. Characters between the
    // kept ends stay, whatever they are.
    while (last > first && !isLetterMarkOrDigit(codePoints[last - 1])) {
        --last;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()) + first,
                             last - first);
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}

// Reads an unsigned hexadecimal number from the start, the way a standard text scanner does.
std::uint64_t scanHex(const QString& text) {
    qsizetype i = 0;
    // The prefix is skipped only when a hex digit follows it. In "0xZZ" the scan starts at the 0
    // instead and stops at the x, giving 0.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X') &&
        hexDigit(text[2]) >= 0) {
        i = 2;
    }
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0) {
            break;
        }
        // Saturates like the scanner does on overflow; irrelevant for the lengths that decode.
        value = value > (UINT64_MAX >> 4) ? UINT64_MAX : (value << 4) | static_cast<unsigned>(d);
    }
    return value;
}

// Counts user-perceived characters, so a letter with a combining mark counts once.
qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each call moves to the next boundary and returns its position, or -1 past the end, so empty
    // text counts 0.
    while (finder.toNextBoundary() > 0) {
        ++count;
    }
    return count;
}

}  // namespace

QString hexString(const styling::Color& color) {
    const int a = channel(color.alpha);
    const int r = channel(color.red);
    const int g = channel(color.green);
    const int b = channel(color.blue);
    // Only 255 counts as opaque. An alpha of 0.999 is cut to 254 and so keeps its two digits, FE,
    // in front.
    if (a > 254) {
        return QString::asprintf("#%02X%02X%02X", r, g, b);
    }
    return QString::asprintf("#%02X%02X%02X%02X", a, r, g, b);
}

styling::Color colorFromHexString(QStringView text) {
    const QString hex = trimmed(text);
    const std::uint64_t v = scanHex(hex);
    std::uint64_t a = 255, r = 0, g = 0, b = 0;
    // "#80FF0000" is trimmed to eight characters, so a is 128, r is 255 and g and b are 0. Other
    // lengths keep the initial values, whatever was scanned.
    switch (characterCount(hex)) {
        case 8:
            a = (v >> 24) & 0xFF;
            r = (v >> 16) & 0xFF;
            g = (v >> 8) & 0xFF;
            b = v & 0xFF;
            break;
        case 6:
            r = (v >> 16) & 0xFF;
            g = (v >> 8) & 0xFF;
            b = v & 0xFF;
            break;
        default:
            break;
    }
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

std::optional<Color> colorFromText(QStringView text) {
    const QString t = text.trimmed().toString();
    // Palette names are stored in lower case and compared exactly, hence the lowering.
    if (auto named = systemColorFromName(t.toLower().toStdString())) {
        return systemColor(*named);
    }
    // Only six or eight hex digits get past this, so the lenient reader below cannot fall back to
    // black for a mistyped colour.
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!hex.match(t).hasMatch()) {
        return std::nullopt;
    }
    return colorFromHexString(t);
}

}  // namespace tavelo::styling
