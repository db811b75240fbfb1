/*
 * Cuts a rectangle into bands of rows sized by pixel count, queues all but the first on one
 * process-wide pool, and blocks on a semaphore until the queued ones have finished.
 */
#include "raster/ParallelStripes.h"

#include <algorithm>

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace tavelo::raster {

namespace {

constexpr int kMaxStripes = 4;
// Below this many pixels handing work to another thread costs more than it saves.
constexpr qint64 kMinPixelsPerStripe = 256 * 1024;

QThreadPool& pool() {
    // A pool of our own, so pixel work never waits behind unrelated tasks.
    static QThreadPool* stripes = [] {
        auto* p = new QThreadPool;
        // One thread fewer than the stripes, since the caller runs part 0 itself.
        p->setMaxThreadCount(kMaxStripes - 1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *stripes;
}

}  // namespace

void inParallel(int parts, const std::function<void(int part)>& work) {
    if (parts <= 0) {
        return;
    }
    QSemaphore done;
    for (int part = 1; part < parts; ++part) {
        // `work` and `done` are captured by reference, which holds because the acquire below
        // outlasts every task; `part` changes with the loop, so it is copied.
        pool().start([&, part] {
            work(part);
            done.release();
        });
    }
    work(0);
    done.acquire(parts - 1);
}

void inParallelStripes(const QRect& bounds, const std::function<void(const QRect& stripe)>& work) {
    if (bounds.isEmpty()) {
        return;
    }
    const qint64 pixels = qint64(bounds.width()) * bounds.height();
    // 1920 × 1080 gives 2,073,600 / 262,144 = 7, capped at 4 or fewer cores; the empty check keeps
    // the upper bound at least 1.
    const int stripes = int(std::clamp<qint64>(
        std::min<qint64>(QThread::idealThreadCount(), pixels / kMinPixelsPerStripe), 1,
        std::min(kMaxStripes, bounds.height())));
    inParallel(stripes, [&](int i) {
        // Neighbours share an edge, so no row is lost or doubled: 10 rows in 4 stripes split at 0,
        // 2, 5, 7, 10.
        const int top = bounds.top() + int(qint64(bounds.height()) * i / stripes);
        const int bottom = bounds.top() + int(qint64(bounds.height()) * (i + 1) / stripes);
        work(QRect(bounds.left(), top, bounds.width(), bottom - top));
    });
}

}  // namespace tavelo::raster
