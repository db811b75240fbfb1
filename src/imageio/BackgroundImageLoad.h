#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "imageio/ImageFile.h"

namespace tavelo::imageio {

// Loads image files on a worker thread, so no file, however damaged or slow to read, holds up
// the thread that runs the windows and the tray. The result comes back on `context`'s thread,
// always from its event loop and never before start() returns (a caller may start the loop only
// after starting the load); when `context` is gone by then, it is dropped.
class BackgroundImageLoad {
public:
    using Done = std::function<void(const ImageFile::Loaded&)>;

    static void start(const QString& path, QObject* context, Done done);
};

}  // namespace tavelo::imageio
