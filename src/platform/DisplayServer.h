#pragma once

namespace tavelo::platform {

// The kind of display a session or the toolkit talks to.
enum class DisplayServer {
    x11,
    wayland,
    none,  // no display at all (headless, or Qt's offscreen platform)
};

}  // namespace tavelo::platform
