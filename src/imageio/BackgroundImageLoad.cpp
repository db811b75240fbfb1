#include "imageio/BackgroundImageLoad.h"

#include <QFuture>
#include <QMetaObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace tavelo::imageio {

namespace {

// Loads one at a time: they are rare, and two large ones at once would double the peak memory.
QThreadPool& loaderThread() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        // Idle, the thread goes away; a later load starts it again.
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

}  // namespace

void BackgroundImageLoad::start(const QString& path, QObject* context, Done done) {
    QtConcurrent::run(&loaderThread(), [path] {
        return ImageFile::load(path);
    }).then(context, [context, done = std::move(done)](const ImageFile::Loaded& loaded) {
        // A load that ended before this continuation was attached would run it at once,
        // inside start(): the result always comes on a later turn instead.
        QMetaObject::invokeMethod(
            context, [done, loaded] { done(loaded); }, Qt::QueuedConnection);
    });
}

}  // namespace tavelo::imageio
