/*
 * Creates a shared-memory segment, attaches it here and then in the X server, and undoes both in
 * the destructor. Each failing step in attach() releases what the earlier ones took before it
 * returns null.
 */
#include "platform/capture/XcbSharedSegment.h"

#include <cstdlib>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace tavelo::platform {

std::unique_ptr<XcbSharedSegment> XcbSharedSegment::attach(xcb_connection_t* connection,
                                                           std::size_t size) {
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) {
        return nullptr;
    }
    // Read-only on this side; the server is the one that writes.
    void* address = shmat(id, nullptr, SHM_RDONLY);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return nullptr;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    // The checked request waits for the server's verdict, so the removal mark below cannot come
    // before the server has attached.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_shm_attach_checked(connection, segment, std::uint32_t(id), 0));
    // Marked for removal once both sides are attached: it goes when the last one detaches,
    // also when this program dies without cleaning up.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(address);
        return nullptr;
    }
    return std::unique_ptr<XcbSharedSegment>(
        new XcbSharedSegment(connection, segment, static_cast<const std::uint8_t*>(address), size));
}

XcbSharedSegment::XcbSharedSegment(xcb_connection_t* connection, std::uint32_t segment,
                                   const std::uint8_t* data, std::size_t size)
    : connection_(connection), segment_(segment), data_(data), size_(size) {}

XcbSharedSegment::~XcbSharedSegment() {
    // Only the server's side needs a working connection; the local mapping is released either way.
    if (!xcb_connection_has_error(connection_)) {
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
    }
    shmdt(data_);
}

}  // namespace tavelo::platform
