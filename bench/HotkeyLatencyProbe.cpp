// Times the tray program from a hot key to its result, as a user meets it: the key goes in
// through the X server (XTEST), and the clock stops when the server reports the editor window
// mapped, or when the clipboard's new owner offers image/png. The tray program must already run
// on $DISPLAY with its default hot keys, and no window manager may be running.
//
//   HotkeyLatencyProbe editor|clipboard RUNS
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

namespace {

using Clock = std::chrono::steady_clock;

// XCB hands out replies and events as malloc'ed blocks that the caller must free, so the deleter
// is std::free and not delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A null reply stays null and is never passed to the deleter, so callers test the result before
// they read it.
template <typename T>
Reply<T> owned(T* reply) {
    return Reply<T>(reply, &std::free);
}

// One connection both injects the keys and watches for their effect. Its events share a single
// queue, and each waiting loop throws away the events it does not want, so a run has to finish
// with one wait before it starts the next.
class Probe {
public:
    Probe() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "HotkeyLatencyProbe: cannot open the display\n");
            std::exit(1);
        }
        // The screen data lives inside the connection's setup block, so the pointer is valid only
        // until the destructor disconnects.
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // This window is never mapped. It owns the clipboard before a clipboard run and receives
        // the answer when the probe asks for the clipboard's targets.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_EVENT_MASK,
                          &events);
        // Substructure events on the root cover only its direct children. A window manager that
        // reparents the editor into a frame would hide its map and unmap events from here.
        const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &rootEvents);
        // XFixes expects a client to negotiate the version before its other requests; the reply
        // itself is not needed.
        owned(xcb_xfixes_query_version_reply(connection_,
                                             xcb_xfixes_query_version(connection_, 5, 0), nullptr));
        // The server assigns extension event numbers at run time, so selection events are
        // recognised by this base plus their offset.
        xfixesEvent_ = xcb_get_extension_data(connection_, &xcb_xfixes_id)->first_event;
        clipboard_ = atom("CLIPBOARD");
        targets_ = atom("TARGETS");
        png_ = atom("image/png");
        wmName_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
        protocols_ = atom("WM_PROTOCOLS");
        deleteWindow_ = atom("WM_DELETE_WINDOW");
        xcb_xfixes_select_selection_input(connection_, window_, clipboard_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        control_ = keycode(0xffe3);  // Control_L
        shift_ = keycode(0xffe1);    // Shift_L
        xcb_flush(connection_);
    }
    ~Probe() { xcb_disconnect(connection_); }

    // Milliseconds from Ctrl+Shift+6 to the editor window mapped; absent when it never came.
    std::optional<double> editorRun() {
        const auto start = Clock::now();
        // Keysyms of Latin-1 characters equal their character codes, so the digit can be passed as
        // it is.
        pressHotkey(keycode('6'));
        std::optional<xcb_window_t> editor;
        while (!editor) {
            auto event = next();
            if (!event) {
                return std::nullopt;
            }
            // The mask drops the top bit, which the server sets on events that come from
            // SendEvent.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
                // Other top-level windows may be mapped meanwhile, so the title decides; it must
                // match exactly.
                if (title(map->window) == "Style Screenshot") {
                    editor = map->window;
                }
            }
        }
        // The time is taken before the window is closed, so closing does not count.
        const double elapsed = millisecondsSince(start);
        close(*editor);
        return elapsed;
    }

    // Milliseconds from Ctrl+Shift+7 to image/png offered by the clipboard's new owner.
    std::optional<double> clipboardRun() {
        // Ours first, so the program's taking it is an event of its own.
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        // This removes the notice of our own takeover and any left from an earlier run, which
        // could otherwise be taken for the answer to this key press.
        drain();
        const auto start = Clock::now();
        pressHotkey(keycode('7'));
        for (;;) {
            auto event = next();
            if (!event) {
                return std::nullopt;
            }
            if (event->response_type == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
                const auto* notify =
                    reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event.get());
                // Our own takeover and a clipboard left without an owner are both skipped; only
                // another window's ownership ends the wait.
                if (notify->owner != window_ && notify->owner != XCB_NONE) {
                    break;
                }
            }
        }
        if (!offersPng()) {
            return std::nullopt;
        }
        // The clock is read after the owner has listed its targets, so that exchange is part of
        // the result.
        return millisecondsSince(start);
    }

private:
    static double millisecondsSince(Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    // The zero asks the server to create the atom if it does not exist yet, so the lookup also
    // works before another program has used the name.
    xcb_atom_t atom(const char* name) {
        auto reply = owned(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : XCB_NONE;
    }

    // Finds the first key that carries the keysym at any shift level, and ends the program if
    // there is none.
    xcb_keycode_t keycode(std::uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto mapping = owned(xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count),
            nullptr));
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int i = 0; i < count * mapping->keysyms_per_keycode; ++i) {
            if (syms[i] == keysym) {
                // The table holds one row of keysyms per keycode, so the division gives the row.
                // With a lowest keycode of 8 and 7 keysyms per key, index 23 is in row 3, which is
                // keycode 11.
                return xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
            }
        }
        std::fprintf(stderr, "HotkeyLatencyProbe: no key for keysym %#x\n", keysym);
        std::exit(1);
    }

    // Only queues the request; pressHotkey flushes the whole sequence at once.
    void fakeKey(std::uint8_t type, xcb_keycode_t key) {
        xcb_test_fake_input(connection_, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    // The modifiers go down before the key and up after it, so the key arrives with both held and
    // neither stays pressed for the next run.
    void pressHotkey(xcb_keycode_t key) {
        fakeKey(XCB_KEY_PRESS, control_);
        fakeKey(XCB_KEY_PRESS, shift_);
        fakeKey(XCB_KEY_PRESS, key);
        fakeKey(XCB_KEY_RELEASE, key);
        fakeKey(XCB_KEY_RELEASE, shift_);
        fakeKey(XCB_KEY_RELEASE, control_);
        xcb_flush(connection_);
    }

    // The next event, or null after ten seconds without one.
    Reply<xcb_generic_event_t> next() {
        // The deadline starts afresh with each call, so a caller's loop gives up after ten quiet
        // seconds, not ten seconds in total.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            // Polling is used because xcb_wait_for_event has no timeout. The sleep below can add
            // about 0.2 ms to a measured time.
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                return owned(event);
            }
            // A broken connection delivers nothing more, so waiting out the deadline would be
            // pointless.
            if (xcb_connection_has_error(connection_)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return owned<xcb_generic_event_t>(nullptr);
    }

    void drain() {
        // Without the round trip, events the server has yet to send would arrive after the queue
        // was emptied.
        syncWithServer();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            std::free(event);
        }
    }

    // The server handles a client's requests in order, so once this reply is here, the earlier
    // requests have been processed and their events have been received. The focus itself is of no
    // interest.
    void syncWithServer() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // Reads at most 256 four-byte units, or 1024 bytes, of the title. A window that is gone or has
    // no such property gives an empty string.
    std::string title(xcb_window_t window) {
        auto reply = owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, wmName_, utf8_, 0, 256),
            nullptr));
        if (!reply) {
            return {};
        }
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           std::size_t(xcb_get_property_value_length(reply.get())));
    }

    // Asks the clipboard's owner what it offers, as a pasting program does.
    bool offersPng() {
        const xcb_atom_t property = atom("TAVELO_PROBE_TARGETS");
        // The owner writes its list of targets into the named property on our window, then a
        // SelectionNotify event tells us that it has answered.
        xcb_convert_selection(connection_, window_, clipboard_, targets_, property,
                              XCB_CURRENT_TIME);
        xcb_flush(connection_);
        for (;;) {
            auto event = next();
            if (!event) {
                return false;
            }
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                break;
            }
        }
        // The 1 deletes the property once it is read, so a later run cannot see this run's list.
        auto reply = owned(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 1, window_, property, XCB_ATOM_ATOM, 0, 1024), nullptr));
        if (!reply) {
            return false;
        }
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes and an atom takes four, so 24 bytes are 6 atoms. A refusal that
        // stores nothing gives a count of 0, and the search fails.
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::find(atoms, atoms + count, png_) != atoms + count;
    }

    // Closes the editor as its close button would, and waits until it is gone.
    void close(xcb_window_t editor) {
        // This is the WM_DELETE_WINDOW message a window manager would send; none is running, so
        // the probe sends it.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = editor;
        message.type = protocols_;
        message.data.data32[0] = deleteWindow_;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the message to the client that created the
        // window.
        xcb_send_event(connection_, 0, editor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
        for (;;) {
            auto event = next();
            if (!event) {
                return;
            }
            const int type = event->response_type & 0x7f;
            // Destroying a mapped window also unmaps it first, so this covers both hiding and
            // destroying. If neither happens, the wait ends with the timeout in next().
            if (type == XCB_UNMAP_NOTIFY &&
                reinterpret_cast<xcb_unmap_notify_event_t*>(event.get())->window == editor) {
                return;
            }
        }
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    xcb_window_t window_;
    std::uint8_t xfixesEvent_ = 0;
    xcb_atom_t clipboard_, targets_, png_, wmName_, utf8_, protocols_, deleteWindow_;
    xcb_keycode_t control_, shift_;
};

// Takes a copy, so the sort leaves the caller's order alone. The list must not be empty. For 5
// values and 0.9 the rank is ceil(4.5) = 5, the largest value.
double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value at or above the fraction of all values.
    const std::size_t rank =
        std::size_t(std::max(1.0, std::ceil(fraction * double(values.size()))));
    return values[std::min(rank, values.size()) - 1];
}

// For an even count this is the mean of the two middle values: with 4 values, those at indices 1
// and 2. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "editor") != 0 && std::strcmp(argv[1], "clipboard") != 0)) {
        std::fprintf(stderr, "usage: HotkeyLatencyProbe editor|clipboard RUNS\n");
        return 2;
    }
    const bool editor = std::strcmp(argv[1], "editor") == 0;
    const int runs = std::atoi(argv[2]);
    // atoi gives 0 for text that does not start with a number, so such input is rejected here too.
    if (runs <= 0) {
        std::fprintf(stderr, "HotkeyLatencyProbe: RUNS must be a positive number\n");
        return 2;
    }
    Probe probe;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const std::optional<double> time = editor ? probe.editorRun() : probe.clipboardRun();
        // One failed run ends the program without a summary, so the figures always cover the full
        // number of runs.
        if (!time) {
            std::fprintf(stderr, "HotkeyLatencyProbe: run %d got no %s\n", i + 1,
                         editor ? "editor window" : "image/png on the clipboard");
            return 1;
        }
        times.push_back(*time);
        // A pause between runs, as between two real key presses; the program settles.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::printf("%s: median %.0f ms, p90 %.0f ms, min %.0f ms, max %.0f ms over %d runs\n",
                editor ? "hot key to editor mapped" : "hot key to image/png offered", median(times),
                percentile(times, 0.9), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), runs);
    return 0;
}
