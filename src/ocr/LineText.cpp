#include "ocr/LineText.h"

#include <QRegularExpression>

namespace tavelo::ocr {

namespace {

// Stands for a narrow gap until it is known whether the gap joins two parts of one name.
constexpr char16_t kNarrow = u'\uE000';

// Gaps narrower than this share of the line's height are the gaps between letters of one word.
constexpr double kLetterGap = 0.18;
// Inside a name, where no space can be, gaps up to this share still join its parts: the gaps
// beside a thin letter ("l", "I") or a full stop come close to a space's width.
constexpr double kNameGap = 0.34;

bool joinsNameParts(QChar c) {
    return c == u'.' || c == u'@' || c == u'_' || c == u'-';
}

// The live key prefix as the recogniser misreads it: gaps anywhere, "l" read as "1", "I" or "|"
// (or as two of them), and an underscore it missed read as a space. Hyphens and underscores are
// kept as read.
const QRegularExpression& keyPrefix() {
    static const QRegularExpression re(
        QStringLiteral("s\uE000?k\uE000?([_ \uE000-])\uE000?[l1I|]{1,2}\uE000?i\uE000?v\uE000?e"
                       "\uE000?([_ \uE000-])"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString keySeparator(const QString& read) {
    return read == u"-" ? read : QStringLiteral("_");
}

// A character of a key's body as the recogniser may have read it, as a letter or digit; null when
// it ends the key. Only the count of them matters to what the key is taken for.
QChar keyCharacter(QChar c) {
    if (c == u'@') {
        return u'0';
    }
    if (c == u'|') {
        return u'l';
    }
    if (c.unicode() < 0x80) {
        return c.isLetterOrNumber() ? c : QChar();
    }
    // "é" for "6", "€" for "E": misread glyphs of the key stand for one letter each.
    if (c.isLetterOrNumber() || c.category() == QChar::Symbol_Currency) {
        const QString base = c.decomposition();
        return !base.isEmpty() && base[0].unicode() < 0x80 && base[0].isLetterOrNumber() ? base[0]
                                                                                         : u'x';
    }
    return {};
}

// After the prefix a key holds letters and digits only, so narrow gaps in it are no spaces and
// odd characters in it are misread ones.
void repairKeys(QString& text) {
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = keyPrefix().match(text, from);
        if (!m.hasMatch()) {
            return;
        }
        QString key = QStringLiteral("sk") + keySeparator(m.captured(1)) + QStringLiteral("live") +
                      keySeparator(m.captured(2));
        qsizetype end = m.capturedEnd();
        for (; end < text.size(); ++end) {
            if (text[end] == kNarrow) {
                continue;
            }
            const QChar c = keyCharacter(text[end]);
            if (c.isNull()) {
                break;
            }
            key += c;
        }
        text.replace(m.capturedStart(), end - m.capturedStart(), key);
        from = m.capturedStart() + key.size();
    }
}

// An e-mail address is one name: narrow gaps beside its full stops and at sign are no spaces.
void joinAddresses(QString& text) {
    static const QRegularExpression token(QStringLiteral("[^ ]*@[^ ]*"));
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = token.match(text, from);
        if (!m.hasMatch()) {
            return;
        }
        QString address = m.captured();
        for (qsizetype i = address.size() - 1; i >= 0; --i) {
            if (address[i] == kNarrow &&
                ((i > 0 && joinsNameParts(address[i - 1])) ||
                 (i + 1 < address.size() && joinsNameParts(address[i + 1])))) {
                address.remove(i, 1);
            }
        }
        text.replace(m.capturedStart(), m.capturedLength(), address);
        from = m.capturedStart() + address.size();
    }
}

// The recogniser reads the white ends of a crop now and then as a quote, a dash or a bar. None of
// those can begin or end a name, so they are dropped at both ends of the line.
QString withoutEdgeMarks(const QString& text) {
    static const QString marks = QStringLiteral("\u2018\u2019\u201C\u201D'\"`|_~-\u2013\u2014 ");
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && marks.contains(text[begin])) {
        ++begin;
    }
    while (end > begin && marks.contains(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

}  // namespace

QString LineText::join(const std::vector<QString>& words, const std::vector<WordGaps::Gap>& gaps) {
    QString text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (i > 0 && !text.isEmpty() && !word.isEmpty()) {
            const WordGaps::Gap gap = i - 1 < gaps.size() ? gaps[i - 1] : WordGaps::Gap{};
            if (gap.underscore) {
                // Unless the recogniser read that underscore already, at one of the ends.
                if (!text.endsWith(u'_') && !word.startsWith(u'_')) {
                    text += u'_';
                }
            } else if (gap.emptyShare < kLetterGap &&
                       (joinsNameParts(text.back()) || joinsNameParts(word.front()))) {
                // "EXAMPLE. COM": a full stop with no space after it.
            } else if (gap.emptyShare < kNameGap) {
                text += QChar(kNarrow);
            } else {
                text += u' ';
            }
        }
        text += word;
    }
    repairKeys(text);
    joinAddresses(text);
    text.replace(QChar(kNarrow), QChar(u' '));
    return withoutEdgeMarks(text.trimmed());
}

bool LineText::deservesFurtherReadings(const QString& text) {
    // A host name with no at sign before it: an address whose "@" was read as a letter.
    static const QRegularExpression host(QStringLiteral(R"([A-Za-z0-9] ?\.[A-Za-z]{2,})"));
    // The key prefix, however damaged, without a whole key behind it.
    static const QRegularExpression prefix(QStringLiteral(R"(s[\W_]?k[\W_]{0,2}[l1I|]{1,2}ive)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression key(QStringLiteral("sk[_-]live[_-][A-Za-z0-9]{24}"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Four groups of digits that make no address. Three groups are left alone: versions and
    // dates are common and are what they seem.
    static const QRegularExpression groups(QStringLiteral(R"(\d[.,]\d{1,3}[.,]\d{1,3}[.,]\d)"));
    static const QRegularExpression address(QStringLiteral(R"(\b(?:\d{1,3}\.){3}\d{1,3}\b)"));
    return (!text.contains(u'@') && text.contains(host)) ||
           (text.contains(prefix) && !text.contains(key)) ||
           (text.contains(groups) && !text.contains(address));
}

}  // namespace tavelo::ocr
