#pragma once

#include <QString>

namespace tavelo::imageio {

// The pictures this process wrote itself, or was handed by a capture tool for its own request:
// whoever watches folders for new screenshots skips them, so Tavelo never offers the user a file
// of its own making. Claims last for the run; any thread may claim or ask.
class OwnFiles {
public:
    // Marks `path` as Tavelo's own. Call before the file appears, so no watcher sees it unclaimed.
    static void claim(const QString& path);
    static bool isOwn(const QString& path);
};

}  // namespace tavelo::imageio
