#pragma once

#include "platform/hotkeys/GlobalHotkeyService.h"

namespace tavelo::platform {

// For sessions without a way to grab keys: registrations are accepted and never fire.
class NullHotkeyService : public GlobalHotkeyService {
    Q_OBJECT
public:
    Handle registerHotkey(quint32, quint32, const QString&, quint32) override {
        return nextHandle_++;
    }
    void unregisterHotkey(Handle) override {}
    HotkeyStatus status(const QString&) const override {
        return {HotkeyState::unavailable, HotkeyRemedy::none, {}};
    }

private:
    Handle nextHandle_ = 1;
};

}  // namespace tavelo::platform
