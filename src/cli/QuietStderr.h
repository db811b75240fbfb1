#pragma once

namespace tavelo::cli {

// Silences file descriptor 2 for its lifetime. Image decoders print their own diagnostics
// straight to stderr; the command reports failures itself, in one line.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace tavelo::cli
