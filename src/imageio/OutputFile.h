#pragma once

#include <functional>
#include <optional>

#include <QIODevice>
#include <QString>

namespace tavelo::imageio {

// Writes a file so that nothing the user did not name is replaced, and no half-written picture
// is left behind where one can be avoided.
class OutputFile {
public:
    // Fills the device; returns the reason on failure.
    using Writer = std::function<std::optional<QString>(QIODevice&)>;

    // How long a FIFO may go without a reader before the write is given up.
    static constexpr int kReaderTimeoutMs = 5000;

    // A regular file or a new path (through symbolic links) is written to a temporary file that
    // replaces it once complete. A FIFO or a character device is written into directly, since
    // replacing it would break whoever reads from it; a terminal is refused. Returns the reason
    // on failure.
    static std::optional<QString> write(const QString& path, const Writer& writer);

    // Writes into the process's standard output, which must not be a terminal.
    static std::optional<QString> writeStandardOutput(const Writer& writer);
};

}  // namespace tavelo::imageio
