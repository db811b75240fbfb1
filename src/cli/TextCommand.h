#pragma once

#include <QStringList>

namespace tavelo::cli {

// `tavelo text IMAGE`: prints the lines of text in a picture, in reading order, one per line,
// read on this machine by the same recogniser redaction uses.
class TextCommand {
public:
    // Exit status: 0 success (also when there is no text), 1 when the picture cannot be read or
    // recognition fails, 2 usage error.
    static int run(const QStringList& arguments);
    static const char* usage();
};

}  // namespace tavelo::cli
