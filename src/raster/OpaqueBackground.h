#pragma once

#include <algorithm>

namespace tavelo::raster {

// Below this blurred alpha (of 255) a background pixel stays transparent: nothing covered lies
// within the kernel's reach.
inline constexpr float kMinOpaqueAlpha = 0.5f;

// Divides a blurred premultiplied pixel (B, G, R, A floats in 0…255) by its alpha, the share of
// the kernel that fell on covered pixels. A blurred background then keeps the colours at the
// image's edges instead of fading into the transparent outside, and is opaque wherever the source
// had anything to show.
inline void makeOpaque(float* p) {
    if (p[3] < kMinOpaqueAlpha) {
        p[0] = p[1] = p[2] = p[3] = 0;
        return;
    }
    const float scale = 255 / p[3];
    for (int c = 0; c < 3; ++c) {
        p[c] = std::min(p[c] * scale, 255.0f);
    }
    p[3] = 255;
}

}  // namespace tavelo::raster
