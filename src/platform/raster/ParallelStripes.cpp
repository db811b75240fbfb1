#include "platform/raster/ParallelStripes.h"

#include <algorithm>

#include <system_error>
#include <thread>
#include <vector>

namespace tavelo::platform::raster {

namespace {

constexpr int kMaxStripes = 4;
// Below this many pixels handing work to another thread costs more than it saves.
constexpr qint64 kMinPixelsPerStripe = 256 * 1024;

}  // namespace

void inParallelStripes(const QRect& bounds, const std::function<void(const QRect& stripe)>& work) {
    if (bounds.isEmpty()) {
        return;
    }
    const qint64 pixels = qint64(bounds.width()) * bounds.height();
    const int stripes =
        int(std::clamp<qint64>(std::min<qint64>(std::max(1u, std::thread::hardware_concurrency()),
                                                pixels / kMinPixelsPerStripe),
                               1, std::min(kMaxStripes, bounds.height())));
    if (stripes == 1) {
        work(bounds);
        return;
    }

    auto stripe = [&](int i) {
        const int top = bounds.top() + int(qint64(bounds.height()) * i / stripes);
        const int bottom = bounds.top() + int(qint64(bounds.height()) * (i + 1) / stripes);
        return QRect(bounds.left(), top, bounds.width(), bottom - top);
    };
    // Plain threads, joined before returning: starting one costs tens of microseconds, little
    // against the milliseconds of pixel work that make a split worth it.
    std::vector<std::thread> helpers;
    helpers.reserve(stripes - 1);
    for (int i = 1; i < stripes; ++i) {
        try {
            helpers.emplace_back([&, i] { work(stripe(i)); });
        } catch (const std::system_error&) {
            work(stripe(i));  // no thread to be had: do it here
        }
    }
    work(stripe(0));
    for (std::thread& t : helpers) {
        t.join();
    }
}

}  // namespace tavelo::platform::raster
