#include "platform/capture/X11ScreenReader.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>
#include <QWindow>

namespace tavelo::platform {

std::unique_ptr<X11ScreenReader> X11ScreenReader::forConnection(xcb_connection_t* connection) {
    if (!connection || xcb_connection_has_error(connection)) {
        return nullptr;
    }
    // The screen DISPLAY names (":0.1" is screen 1), which is the one Qt shows its windows on.
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber)) {
        std::free(host);
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) {
        xcb_screen_next(&screens);
    }
    if (!screens.rem) {
        return nullptr;
    }
    return std::make_unique<X11ScreenReader>(connection, screens.data->root);
}

X11ScreenReader::X11ScreenReader(xcb_connection_t* connection, std::uint32_t rootWindow)
    : connection_(connection), root_(rootWindow), grab_(connection, rootWindow) {}

std::uint32_t X11ScreenReader::rootOf(const ScreenArea& area) {
    // With one X screen (nearly every desktop) there is nothing to ask.
    if (!area.screen || xcb_setup_roots_length(xcb_get_setup(connection_)) < 2) {
        return root_;
    }
    // Qt tells no X screen of its screens; a window made on one (never shown) is a child of
    // that screen's root.
    QWindow probe;
    probe.setScreen(const_cast<QScreen*>(area.screen));
    probe.create();
    using Free = decltype(&std::free);
    std::unique_ptr<xcb_query_tree_reply_t, Free> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, xcb_window_t(probe.winId())),
                             nullptr),
        &std::free);
    return tree ? tree->root : root_;
}

XcbImageGrab& X11ScreenReader::grabFor(std::uint32_t root) {
    if (root == root_) {
        return grab_;
    }
    std::unique_ptr<XcbImageGrab>& grab = otherRoots_[root];
    if (!grab) {
        grab = std::make_unique<XcbImageGrab>(connection_, root);
    }
    return *grab;
}

QImage X11ScreenReader::readPrimaryScreen() {
    const std::vector<ScreenArea> screens = ScreenArea::current();
    if (screens.empty()) {
        return QImage();
    }
    return grabFor(rootOf(screens.front())).read(screens.front().pixels);
}

std::vector<ScreenPixels> X11ScreenReader::readScreens() {
    std::vector<ScreenPixels> read;
    for (const ScreenArea& screen : ScreenArea::current()) {
        QImage image = grabFor(rootOf(screen)).read(screen.pixels);
        if (image.isNull()) {
            return {};
        }
        read.push_back({screen, std::move(image)});
    }
    return read;
}

std::vector<QRect> X11ScreenReader::windowRects() {
    std::vector<QRect> rects;
    using Free = decltype(&std::free);
    std::unique_ptr<xcb_query_tree_reply_t, Free> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr), &std::free);
    if (!tree) {
        return rects;
    }
    // The root's children are the top-level windows (under a window manager, their frames, so a
    // pick takes the title bar too), bottom-most first. All requests go out before any answer is
    // awaited: one round trip, not two per window.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> attributes(count);
    std::vector<xcb_get_geometry_cookie_t> geometries(count);
    for (int i = 0; i < count; ++i) {
        attributes[i] = xcb_get_window_attributes(connection_, children[i]);
        geometries[i] = xcb_get_geometry(connection_, children[i]);
    }
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, Free> attribute(
            xcb_get_window_attributes_reply(connection_, attributes[i], nullptr), &std::free);
        std::unique_ptr<xcb_get_geometry_reply_t, Free> geometry(
            xcb_get_geometry_reply(connection_, geometries[i], nullptr), &std::free);
        if (!attribute || !geometry || attribute->map_state != XCB_MAP_STATE_VIEWABLE ||
            attribute->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            continue;
        }
        const int border = geometry->border_width;
        rects.emplace_back(geometry->x, geometry->y, geometry->width + 2 * border,
                           geometry->height + 2 * border);
    }
    std::reverse(rects.begin(), rects.end());
    return rects;
}

}  // namespace tavelo::platform
