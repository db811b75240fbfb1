#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "home/ClickableTextField.h"
#include "intake/HotkeyType.h"

class QKeyEvent;

namespace tavelo::home {

class HomeActions;

// Shows one hot key's combination and records a new one: the first click marks the field
// (blue border), a second click or a key equivalent arms it, and the next key pressed is
// recorded with the modifiers held, stored by the key's position and applied at once.
//
// The owner decides which field listens (at most one): `listening` reads its choice,
// `setListening` and `onStartListening` change it. After such a change the owner calls
// refresh() on its fields.
class HotkeyRecorderField : public QWidget {
    Q_OBJECT
public:
    struct Listening {
        std::function<bool()> get;
        std::function<void(bool)> set;
        std::function<void()> onStartListening;
    };

    // actions may be null: the recorded combination then only reaches the owner through the
    // change signals.
    HotkeyRecorderField(intake::HotkeyType hotkeyType, Listening listening, HomeActions* actions,
                        QWidget* parent = nullptr);
    ~HotkeyRecorderField() override;

    intake::HotkeyType hotkeyType() const { return hotkeyType_; }
    quint32 keyCode() const { return keyCode_; }
    quint32 modifierFlags() const { return modifierFlags_; }
    // Sets both values, then announces each one that changed.
    void setCombination(quint32 keyCode, quint32 modifierFlags);

    bool isListening() const;
    // Whether the key monitor is installed: the next key press is recorded.
    bool isArmed() const { return monitor_; }
    ClickableTextField* textField() const { return parentField_; }

    // Text and border from the current values.
    void refresh();

    void startListening();

signals:
    void keyCodeChanged(quint32 keyCode);
    void modifierFlagsChanged(quint32 modifierFlags);

protected:
    // The key monitor: sees this application's key events before any widget does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Always swallows the event.
    void handleMonitoredEvent(QKeyEvent* event);
    void removeMonitor();

    intake::HotkeyType hotkeyType_;
    Listening listening_;
    HomeActions* delegate_;
    QPointer<ClickableTextField> parentField_;
    bool monitor_ = false;
    quint32 keyCode_ = 0;
    quint32 modifierFlags_ = 0;
    // The modifiers held while armed, shown before a key completes the combination.
    std::optional<quint32> heldModifiers_;
};

}  // namespace tavelo::home
