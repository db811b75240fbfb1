#pragma once

#include <optional>

#include <QRect>

#include "intake/CaptureMode.h"

namespace tavelo::intake {

// One capture as asked for: the mode, and what narrows it down.
struct CaptureRequest {
    CaptureMode mode = CaptureMode::editScreen;
    // Taken instead of the whole screen or the area the user would pick: device pixels from the
    // screen's top-left corner.
    std::optional<QRect> region;
    // Which screen: 0 is the primary one, then the others in the order the desktop lists them.
    std::optional<int> screen;

    // Whether the user picks the area: an area mode without a region given.
    bool picksArea() const {
        return (mode == CaptureMode::selectArea || mode == CaptureMode::textFromArea) && !region;
    }
};

}  // namespace tavelo::intake
