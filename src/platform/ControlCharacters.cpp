/*
 * Copies text, replacing the control characters below 0x20 and from 0x7f to 0x9f by visible
 * escapes: a newline becomes \x0a, while é stays.
 */
#include "platform/ControlCharacters.h"

namespace tavelo::platform {

QString escapeControlCharacters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0)) {
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tavelo::platform
