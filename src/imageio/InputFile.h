#pragma once

#include <QByteArray>
#include <QString>

namespace tavelo::imageio {

// Reads an input file into memory in one pass, so the decoders work on bytes and never touch
// the path again: a FIFO can be read only once, and a file replaced meanwhile is not mixed in.
class InputFile {
public:
    // What may be read. Only regular files are pictures the program finds on its own; a stream
    // (standard input as "-", a FIFO) is read only when the user names it on the command line.
    enum class Accept { regularFiles, alsoStreams };

    // A stream that stays silent this long is given up, so a FIFO nobody writes to never
    // stalls the command.
    static constexpr int kSilenceTimeoutMs = 5000;

    struct Read {
        QByteArray bytes;
        QString error;  // empty on success
    };

    // Reads `path` whole; fails without reading when it holds more than `limitBytes`.
    static Read read(const QString& path, qint64 limitBytes, Accept accept,
                     int silenceTimeoutMs = kSilenceTimeoutMs);
};

}  // namespace tavelo::imageio
