#include "styling/redaction/SensitivePatterns.h"

namespace tavelo::styling {

const std::vector<QRegularExpression>& sensitivePatterns() {
    // Built once; QRegularExpression is safe to match from several threads at once.
    static const std::vector<QRegularExpression> patterns = [] {
        const QString sources[] = {
            QStringLiteral(R"([A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,})"),
            // A card number stands on its own: digits taken from a longer hex or alphanumeric
            // token (a commit hash, a request id, a UUID, a longer number) are not one, nor is an
            // international phone number, which starts with "+".
            QStringLiteral(
                R"((?<![A-Z0-9+])(?<![A-Z0-9]-)(?:\d[ -]*?){13,16}(?![A-Z0-9])(?!-[A-Z0-9]))"),
            QStringLiteral(R"(\b(?:\d{1,3}\.){3}\d{1,3}\b)"),
            QString::fromLatin1(kLiveSecretKeyPrefixPattern) + QStringLiteral("[A-Za-z0-9]{24,}"),
        };
        std::vector<QRegularExpression> list;
        for (const QString& source : sources) {
            QRegularExpression re(source, QRegularExpression::CaseInsensitiveOption);
            re.optimize();
            list.push_back(std::move(re));
        }
        return list;
    }();
    return patterns;
}

std::optional<int> firstSensitivePattern(const QString& text) {
    const auto& patterns = sensitivePatterns();
    for (int i = 0; i < int(patterns.size()); ++i) {
        if (patterns[i].match(text).hasMatch()) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace tavelo::styling
