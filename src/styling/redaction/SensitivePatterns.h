#pragma once

#include <optional>
#include <vector>

#include <QRegularExpression>
#include <QString>

namespace tavelo::styling {

// The prefix of a live secret key of the Stripe API. Real keys write it "sk_live_"; the hyphen form
// is accepted as well, so either separator may stand at either place.
inline constexpr char kLiveSecretKeyPrefixPattern[] = "sk[_-]live[_-]";

// The regular expressions that make a line of text sensitive, in the order they are tried: an
// e-mail address, a card-number-like run of 13 to 16 digits, an IPv4-like address, a live API
// key. All ignore case and match anywhere in the text.
const std::vector<QRegularExpression>& sensitivePatterns();

// The index into sensitivePatterns() of the first pattern found in `text`, if any.
std::optional<int> firstSensitivePattern(const QString& text);

inline bool isSensitiveText(const QString& text) {
    return firstSensitivePattern(text).has_value();
}

}  // namespace tavelo::styling
