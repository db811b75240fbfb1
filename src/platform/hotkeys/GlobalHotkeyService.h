#pragma once

#include <memory>

#include <QObject>

namespace tavelo::platform {

// System-wide key combinations. Key codes are the stored, layout-independent position codes
// (the key labelled 6 on a US keyboard is 22); modifier bits are 0x100 Ctrl, 0x200 Shift,
// 0x800 Alt, 0x1000 Super. Presses arrive as hotkeyPressed on the main thread.
class GlobalHotkeyService : public QObject {
    Q_OBJECT
public:
    using Handle = int;

    ~GlobalHotkeyService() override = default;

    // Registers one combination under a four-character signature and a number. Always returns a
    // handle; a combination the system refuses never fires and is logged by the backend.
    virtual Handle registerHotkey(quint32 keyCode, quint32 modifierFlags, quint32 signature,
                                  quint32 id) = 0;
    virtual void unregisterHotkey(Handle handle) = 0;
    // What pressing a signature's combination does, for backends that show it to the user.
    virtual void describeHotkey(quint32 signature, const QString& description) {
        Q_UNUSED(signature);
        Q_UNUSED(description);
    }

signals:
    void hotkeyPressed(quint32 signature, quint32 id);
};

}  // namespace tavelo::platform
