#include "platform/CanberraCaptureSound.h"

#include <canberra.h>

#include <QFile>

namespace tavelo::platform {

namespace {

// One context for the whole process: libcanberra keeps its connection to the sound server and
// its sample cache in it, and sounds still playing need it to stay alive.
ca_context* sharedContext() {
    static ca_context* const context = [] {
        ca_context* created = nullptr;
        if (ca_context_create(&created) != CA_SUCCESS) {
            return static_cast<ca_context*>(nullptr);
        }
        ca_context_change_props(created, CA_PROP_APPLICATION_NAME, "Tavelo", nullptr);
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
