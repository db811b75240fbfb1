#pragma once

#include <QSize>
#include <QString>

namespace tavelo::imageio {

// What a PNG file's first and last bytes tell without decoding it: its pixel size, and whether
// the file is whole (it ends with the image-end chunk). Reads a few dozen bytes however large the
// picture is.
class PngFileHeader {
public:
    enum class State {
        complete,
        // A PNG so far, but its end has not been written yet.
        incomplete,
        unreadable,
    };

    struct Read {
        State state = State::unreadable;
        QSize size;     // valid once the header is in
        QString error;  // why it is not complete
    };

    // Only a regular file is opened: a FIFO would block the reader.
    static Read read(const QString& path);
};

}  // namespace tavelo::imageio
