#pragma once

#include <vector>

#include <QString>

#include "ocr/WordGaps.h"

namespace tavelo::ocr {

// Joins the words the recogniser read on one line into the line's text, with what the pixels
// show between them.
//
// The recogniser reads without dictionaries, so that names and numbers come out as written rather
// than as the nearest word. The price is paid on random-looking names: it splits them at narrow
// gaps and takes "l" for "1" or "0" for "@". Two kinds of name matter most on screenshots and have
// a shape to repair against: e-mail addresses and hosts, whose parts join at full stops and at
// signs, and live secret keys, a fixed prefix followed by letters and digits only.
class LineText {
public:
    // `gaps[i]` lies between `words[i]` and `words[i + 1]`.
    static QString join(const std::vector<QString>& words, const std::vector<WordGaps::Gap>& gaps);

    // Whether `text` has the shape of one of those names damaged, so that reading the line again,
    // laid out differently, is worth its time: a host name with no at sign before it, a key prefix
    // without a whole key behind it, groups of digits that make no address.
    static bool deservesFurtherReadings(const QString& text);
};

}  // namespace tavelo::ocr
