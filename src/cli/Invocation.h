#pragma once

#include <QString>
#include <QStringList>

#include "intake/CaptureRequest.h"

namespace tavelo::cli {

// The options of `tavelo capture MODE [options]`.
struct CaptureOptions {
    intake::CaptureRequest request;
    // Waited before the capture, in milliseconds.
    int delayMs = 0;
    // Save here (a file, or a folder for the usual name) instead of opening the editor.
    QString path;
    // Write the capture as PNG to standard output instead of opening the editor.
    bool raw = false;

    // Whether the capture ends in the editor, or the clipboard, as the tray program's own do.
    bool endsInTheProgram() const { return path.isEmpty() && !raw; }
};

// What one start of the program was asked to do, read from its arguments.
struct Invocation {
    enum class Kind {
        trayProgram,  // no arguments
        style,        // `style …`: `arguments` holds what follows the word
        text,         // `text …`: likewise
        capture,      // `capture MODE [options]`: `arguments` holds the mode, `capture` the rest
        edit,         // `edit FILE`: `arguments` holds the file
        help,         // `--help` / `-h` / `help`; `command` names the command it is about
        version,      // `--version` / `-v`
        usageError,   // `error` says what is wrong, `command` of which command
    };

    Kind kind = Kind::trayProgram;
    QStringList arguments;
    QString error;
    // The command a help or a usage error is about; empty for the program as a whole.
    QString command;
    CaptureOptions capture;
};

}  // namespace tavelo::cli
