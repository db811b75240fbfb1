/*
 * Records a hot key by watching the application's key events while the field is armed. A click
 * runs startListening(), which installs this object as event filter on qApp only when the owner
 * says the field is listening. eventFilter() then hands key presses and modifier releases to
 * handleMonitoredEvent(), which shows the modifiers held until another key completes the
 * combination. Completion removes the filter, tells the owner that listening is over, stores and
 * announces the values, and last informs the delegate.
 */
#include "home/HotkeyRecorderField.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "home/ClickableTextField.h"
#include "home/HomeActions.h"
#include "intake/HotkeyConfig.h"
#include "platform/LogLine.h"
#include "platform/hotkeys/KeyEventCodes.h"
#include "styling/Styling.h"

namespace tavelo::home {

namespace {

QColor systemBlue() {
    return styling::systemColor(styling::SystemColor::blue).toQColor();
}

// Lock keys and AltGr count too, so pressing one of them alone does not end the recording.
bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Mode_switch:
            return true;
        default:
            return false;
    }
}

// Goes through the platform's event flags to the bits intake uses, so the live, recorded and
// stored modifiers can all be given to hotkeyText().
quint32 modifierBits(Qt::KeyboardModifiers modifiers) {
    return intake::modifierBits(platform::KeyEventCodes::eventModifierFlags(modifiers));
}

}  // namespace

HotkeyRecorderField::HotkeyRecorderField(intake::HotkeyType hotkeyType, Listening listening,
                                         HomeActions* actions, QWidget* parent)
    : QWidget(parent),
      hotkeyType_(hotkeyType),
      listening_(std::move(listening)),
      delegate_(actions) {
    auto* field = new ClickableTextField(this);
    parentField_ = field;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field);
    setFocusProxy(field);

    field->onClick = [this] { startListening(); };
    // Key presses do nothing here, because recording takes place in eventFilter().
    field->onKeyDown = [](QKeyEvent*) {};
    field->onStartListening = [this] {
        if (listening_.onStartListening) {
            listening_.onStartListening();
        }
        // The callback may have changed what isListening() answers, so the border is redrawn after
        // it.
        refresh();
    };
    refresh();
}

HotkeyRecorderField::~HotkeyRecorderField() {
    // The children are deleted later, by QWidget's destructor, so the text field can still be
    // reset here.
    removeMonitor();
}

void HotkeyRecorderField::setCombination(quint32 keyCode, quint32 modifierFlags) {
    // Both comparisons come before the assignments, and both assignments before the signals, so a
    // slot on either signal already reads the new pair.
    const bool codeChanged = keyCode != keyCode_;
    const bool modifiersChanged = modifierFlags != modifierFlags_;
    keyCode_ = keyCode;
    modifierFlags_ = modifierFlags;
    refresh();
    if (codeChanged) {
        emit keyCodeChanged(keyCode_);
    }
    if (modifiersChanged) {
        emit modifierFlagsChanged(modifierFlags_);
    }
}

bool HotkeyRecorderField::isListening() const {
    return listening_.get && listening_.get();
}

void HotkeyRecorderField::refresh() {
    if (!parentField_) {
        return;
    }
    // Held modifiers win even when they are 0: after Ctrl is pressed and released the field shows
    // no modifiers, not the stored ones.
    parentField_->setText(intake::hotkeyText(keyCode_, heldModifiers_.value_or(modifierFlags_)));
    parentField_->setBorderColor(isListening() ? systemBlue() : QColor(Qt::transparent));
}

void HotkeyRecorderField::startListening() {
    if (!parentField_ || !isListening()) {
        return;
    }
    platform::logLine(QStringLiteral("Start listening for hotkey"));
    // Already armed: the filter and the look are in place, so a further click changes nothing.
    if (monitor_) {
        return;
    }
    parentField_->setBorderColor(systemBlue());
    qApp->installEventFilter(this);
    monitor_ = true;
    parentField_->setArmedLook(true);
}

void HotkeyRecorderField::removeMonitor() {
    if (monitor_) {
        qApp->removeEventFilter(this);
        monitor_ = false;
    }
    // Runs without a monitor too, which makes a repeated call harmless; the QPointer is null once
    // the text field is gone.
    if (parentField_) {
        parentField_->setArmedLook(false);
    }
    heldModifiers_.reset();
}

bool HotkeyRecorderField::eventFilter(QObject* watched, QEvent* event) {
    if (!monitor_) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claim the key so no shortcut fires; it comes back as the key press recorded.
            event->accept();
            return true;
        case QEvent::KeyPress:
            handleMonitoredEvent(static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::KeyRelease:
            // Letting go of a modifier must update the ones shown, while releases of other keys go
            // on to their widgets.
            if (isModifierKey(static_cast<QKeyEvent*>(event)->key())) {
                handleMonitoredEvent(static_cast<QKeyEvent*>(event));
                return true;
            }
            return false;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void HotkeyRecorderField::handleMonitoredEvent(QKeyEvent* event) {
    if (isModifierKey(event->key())) {
        // Shown only: the combination is applied once a key completes it.
        heldModifiers_ = modifierBits(platform::KeyEventCodes::modifiersAfter(*event));
        refresh();
        return;
    }
    if (event->type() != QEvent::KeyPress) {
        return;
    }
    // The press that follows a key equivalent has been answered already.
    if (parentField_ && parentField_->takeKeyEquivalentPress(*event)) {
        return;
    }
    std::optional<quint32> keyCode = platform::KeyEventCodes::keyCode(*event);
    // The hot key that starts unset can be cleared again: Backspace or Delete on their own.
    const bool clears = hotkeyType_ == intake::HotkeyType::textFromArea &&
                        (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
                        modifierBits(event->modifiers()) == 0;
    if (clears) {
        keyCode = intake::HotkeyConfig::unassignedKeyCode;
    }
    if (!keyCode) {
        // A key with no stored code (a media key, say) cannot be a hot key; keep waiting.
        return;
    }
    const quint32 modifierFlags = modifierBits(event->modifiers());
    // Disarming comes first because it clears heldModifiers_; otherwise refresh() inside
    // setCombination() would show those instead of the recorded ones.
    removeMonitor();
    if (listening_.set) {
        listening_.set(false);
    }
    if (parentField_) {
        parentField_->setBorderColor(Qt::transparent);
    }
    setCombination(*keyCode, modifierFlags);
    // Called even when the same combination is recorded again, in which case neither change signal
    // is sent.
    if (delegate_) {
        delegate_->updateHotkey(hotkeyType_, *keyCode, modifierFlags);
    }
}

}  // namespace tavelo::home
