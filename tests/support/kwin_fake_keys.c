// Presses keys on a KWin desktop the way a keyboard does, through KWin's fake input protocol, so
// a test sees KWin's own matching of a key press to a global shortcut. KWin offers the protocol
// only to executables whose desktop entry asks for it (X-KDE-Wayland-Interfaces).
//
//   kwin_fake_keys CODE...   Linux input event codes: pressed in order, released in reverse
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake_input;

static void announce(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
    (void)data;
    // Key presses came with version 4.
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
    }
}

static void withdraw(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {announce, withdraw};

static void key(struct wl_display* display, const char* code, uint32_t state) {
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)strtoul(code, NULL, 10), state);
    wl_display_roundtrip(display);
    // As a hand presses keys: one after the other, not within the same instant.
    usleep(20000);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: kwin_fake_keys CODE...\n");
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_fake_keys: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake_input) {
        fprintf(stderr, "kwin_fake_keys: the compositor offers no fake keyboard to this program\n");
        wl_display_disconnect(display);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake_input, "Tavelo tests", "press hot keys in a test");
    for (int i = 1; i < argc; ++i) {
        key(display, argv[i], 1);
    }
    for (int i = argc - 1; i >= 1; --i) {
        key(display, argv[i], 0);
    }
    org_kde_kwin_fake_input_destroy(fake_input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
