#pragma once

#include <optional>

#include <QString>

namespace tavelo::platform {

// The per-user directory for the program's working files ($XDG_RUNTIME_DIR/tavelo, else a
// directory of our own under the cache), created with mode 0700 and checked to be ours and
// private. Absent when no such directory can be had.
class PrivateTempDir {
public:
    static std::optional<QString> path();
    // Creates `path` with mode 0700 unless it exists, then accepts it only as a directory (not a
    // symbolic link) owned by us, whose mode is set to 0700 if it was wider.
    static bool makePrivateDirectory(const QString& path);
};

}  // namespace tavelo::platform
