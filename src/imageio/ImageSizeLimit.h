#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

namespace tavelo::imageio {

// Why an image of width × height 32-bit pixels may not be decoded under `limitBytes`, or nothing
// when it fits. Checked from the header alone, before anything is allocated.
inline std::optional<QString> exceedsAllocationLimit(qint64 width, qint64 height,
                                                     qint64 limitBytes) {
    if (width * height * 4 <= limitBytes) {
        return std::nullopt;
    }
    return QStringLiteral("image of %1 × %2 pixels is larger than the %3 MB limit")
        .arg(width)
        .arg(height)
        .arg(limitBytes / (1024 * 1024));
}

}  // namespace tavelo::imageio
