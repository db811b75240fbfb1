#include "platform/notify/CanberraCaptureSound.h"

#include <canberra.h>
#include <dlfcn.h>

#include <QFile>

namespace tavelo::platform {

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// libcanberra's ALSA backend lets ALSA print its own complaints to stderr on every sound when
// there is no sound card; the capture goes on without sound, so they are kept quiet. ALSA is
// only there when that backend loaded it, and is not linked for this alone.
void quietenAlsa() {
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(ignoreAlsaError);
    }
    ::dlclose(alsa);
}

// One context for the whole process: libcanberra keeps its connection to the sound server and
// its sample cache in it, and sounds still playing need it to stay alive.
ca_context* sharedContext() {
    static ca_context* const context = [] {
        ca_context* created = nullptr;
        if (ca_context_create(&created) != CA_SUCCESS) {
            return static_cast<ca_context*>(nullptr);
        }
        ca_context_change_props(created, CA_PROP_APPLICATION_NAME, "Tavelo", nullptr);
        // Opening loads the sound backend now rather than at the first sound.
        ca_context_open(created);
        quietenAlsa();
        return created;
    }();
    return context;
}

}  // namespace

CanberraCaptureSound::CanberraCaptureSound(const QString& soundFile)
    : soundFile_(QFile::encodeName(soundFile)) {}

void CanberraCaptureSound::play() {
    ca_context* context = sharedContext();
    if (!context) {
        return;
    }
    // Each call only starts the sound; a failure here (no such file or theme sound, no sound
    // device) moves on to the next choice, and the last one's failure is ignored.
    const char* description = "Screenshot taken";
    if (!soundFile_.isEmpty() &&
        ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, soundFile_.constData(),
                        CA_PROP_EVENT_DESCRIPTION, description, nullptr) == CA_SUCCESS) {
        return;
    }
    if (ca_context_play(context, 0, CA_PROP_EVENT_ID, "screen-capture", CA_PROP_EVENT_DESCRIPTION,
                        description, nullptr) == CA_SUCCESS) {
        return;
    }
    ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, description,
                    nullptr);
}

}  // namespace tavelo::platform
