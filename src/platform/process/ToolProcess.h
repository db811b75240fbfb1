#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavelo::platform {

// Runs a helper program directly (never through a shell, so no argument is ever interpreted)
// and waits for it on the calling thread.
class ToolProcess {
public:
    struct Options {
        QByteArray input;              // written to its standard input, which is then closed
        bool keepOutput = false;       // collect standard output instead of dropping it
        int timeoutMilliseconds = -1;  // -1 waits as long as it runs; past the limit it is killed
    };

    struct Result {
        bool started = false;
        bool exitedNormally = false;  // ran to its end (no crash, no timeout)
        int exitCode = -1;
        QByteArray output;
    };

    // Its standard output never reaches ours (that is the program's log); its errors do.
    static Result run(const QString& program, const QStringList& arguments, const Options& options);
    static Result run(const QString& program, const QStringList& arguments) {
        return run(program, arguments, Options{});
    }
};

}  // namespace tavelo::platform
