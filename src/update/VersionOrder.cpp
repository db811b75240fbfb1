/*
 * Walks two version strings in step with one index each. Where both stand on a digit, whole runs
 * are compared as numbers; otherwise single characters are compared, and the first difference
 * decides.
 */
#include "update/VersionOrder.h"

namespace tavelo::update {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The run of digits starting at position, without its leading zeros; position moves past it.
QStringView digitRun(QStringView text, qsizetype& position) {
    const qsizetype start = position;
    while (position < text.size() && isDigit(text[position])) {
        ++position;
    }
    qsizetype significant = start;
    while (significant < position && text[significant] == u'0') {
        ++significant;
    }
    // "007" yields "7", while "0" and "00" both yield an empty view and so compare equal.
    return text.sliced(significant, position - significant);
}

// Compares two digit runs without leading zeros by value, for any length.
std::strong_ordering numericOrder(QStringView left, QStringView right) {
    if (left.size() != right.size()) {
        // With no leading zeros, the longer run is the larger number: 10 beats 9 without any
        // conversion that could overflow.
        return left.size() <=> right.size();
    }
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i] != right[i]) {
            return left[i].unicode() <=> right[i].unicode();
        }
    }
    return std::strong_ordering::equal;
}

}  // namespace

std::weak_ordering versionOrder(QStringView left, QStringView right) {
    qsizetype l = 0;
    qsizetype r = 0;
    while (l < left.size() && r < right.size()) {
        if (isDigit(left[l]) && isDigit(right[r])) {
            const std::weak_ordering order = numericOrder(digitRun(left, l), digitRun(right, r));
            if (order != 0) {
                return order;
            }
            continue;
        }
        if (left[l] != right[r]) {
            return left[l].unicode() <=> right[r].unicode();
        }
        ++l;
        ++r;
    }
    // For 2.0.0 against 2.0 both indexes stop at 3, leaving 2 characters against 0, so the left
    // orders after.
    return (left.size() - l) <=> (right.size() - r);
}

}  // namespace tavelo::update
