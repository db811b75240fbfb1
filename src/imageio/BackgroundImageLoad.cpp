#include "imageio/BackgroundImageLoad.h"

#include <QFuture>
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
        // A load that was over before then() was reached would otherwise come back at once,
        // inside start().
        QMetaObject::invokeMethod(
            context, [done, loaded] { done(loaded); }, Qt::QueuedConnection);
    });
}

}  // namespace tavelo::imageio
