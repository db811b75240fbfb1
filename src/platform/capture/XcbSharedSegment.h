#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace tavelo::platform {

// A System V shared-memory segment attached both here and in the X server, so the server can
// write an image straight into our memory. Kept from one read to the next: a fresh segment costs
// a page fault on every page, on both sides, which is most of a read's time.
class XcbSharedSegment {
public:
    // A segment of `size` bytes attached on `connection` (which must outlive it); null when
    // the server cannot attach it (another machine, another IPC namespace) or memory is short.
    static std::unique_ptr<XcbSharedSegment> attach(xcb_connection_t* connection, std::size_t size);
    ~XcbSharedSegment();
    XcbSharedSegment(const XcbSharedSegment&) = delete;
    XcbSharedSegment& operator=(const XcbSharedSegment&) = delete;

    std::uint32_t id() const { return segment_; }
    std::size_t size() const { return size_; }
    const std::uint8_t* data() const { return data_; }

private:
    XcbSharedSegment(xcb_connection_t* connection, std::uint32_t segment, const std::uint8_t* data,
                     std::size_t size);

    xcb_connection_t* connection_;
    std::uint32_t segment_;
    const std::uint8_t* data_;
    std::size_t size_;
};

}  // namespace tavelo::platform
