#pragma once

#include <functional>

#include <QRect>

namespace tavelo::raster {

// Runs work(0) … work(parts − 1) in parallel on a pool of threads kept for pixel work, the first
// on the calling thread, and returns when all are done.
void inParallel(int parts, const std::function<void(int part)>& work);

// Runs `work` on horizontal stripes of `bounds`, one per core (up to four), in parallel, and
// returns when all are done. The calling thread takes the first stripe. For pixel work whose
// rows are independent; `work` must only touch its own stripe.
void inParallelStripes(const QRect& bounds, const std::function<void(const QRect& stripe)>& work);

}  // namespace tavelo::raster
