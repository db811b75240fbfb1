#pragma once

#include <optional>

#include <QString>

namespace tavelo::intake {

// What tells one state of a file from another without reading it: which file the path names,
// its size and when it was last written.
struct FileFingerprint {
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    // Absent when the path names nothing.
    static std::optional<FileFingerprint> of(const QString& path);

    bool operator==(const FileFingerprint&) const = default;
};

}  // namespace tavelo::intake
