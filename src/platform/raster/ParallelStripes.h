#pragma once

#include <functional>

#include <QRect>

namespace tavelo::platform::raster {

// Runs `work` on horizontal stripes of `bounds`, one per core (up to four), in parallel, and
// returns when all are done. The calling thread takes the first stripe. For pixel work whose
// rows are independent; `work` must only touch its own stripe.
void inParallelStripes(const QRect& bounds, const std::function<void(const QRect& stripe)>& work);

}  // namespace tavelo::platform::raster
