#pragma once

#include <QString>

namespace tavelo::platform {

// Finds helper programs (capture tools, wl-copy) on PATH.
class ExecutableSearch {
public:
    // The absolute path of `name` on PATH, or empty when it is not installed. A compiled program
    // is preferred over a script of the same name earlier on PATH, so a wrapper script that
    // merely stands in for the tool is passed over when the real one is installed too.
    static QString find(const QString& name);
};

}  // namespace tavelo::platform
