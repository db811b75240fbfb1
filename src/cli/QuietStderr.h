#pragma once

#include <QString>

namespace tavelo::cli {

// Silences file descriptor 2 for its lifetime. Image decoders print their own diagnostics
// straight to stderr; the command reports failures itself, in one line. The file descriptor is
// the process's: one silencer at a time, on the thread that started the work.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

    // Writes one line to the standard error that is silenced, as the command's own report.
    void report(const QString& line) const;
    // Whether that standard error is a terminal.
    bool toTerminal() const;

private:
    int saved_ = -1;
};

}  // namespace tavelo::cli
