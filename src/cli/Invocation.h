#pragma once

#include <QString>
#include <QStringList>

namespace tavelo::cli {

// What one start of the program was asked to do, read from its arguments.
struct Invocation {
    enum class Kind {
        trayProgram,  // no arguments
        style,        // `style …`: `arguments` holds what follows the word
        text,         // `text …`: likewise
        capture,      // `capture MODE`: `arguments` holds the mode
        edit,         // `edit FILE`: `arguments` holds the file
        help,         // `--help` / `-h` / `help`, also after `capture` or `edit`
        version,      // `--version`
        usageError,   // `error` says what is wrong
    };

    Kind kind = Kind::trayProgram;
    QStringList arguments;
    QString error;
};

}  // namespace tavelo::cli
