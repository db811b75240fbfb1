#pragma once

#include <functional>
#include <vector>

#include <QString>

class QMessageBox;
class QWidget;

namespace tavelo::intake {
class HotkeyRegistry;
}

namespace tavelo::home {

// The question asked before Tavelo adds its keys to GNOME's own keyboard shortcuts: it names
// each shortcut exactly as it will appear there, and nothing is added without a yes.
class DesktopShortcutsConsent {
public:
    struct Shortcut {
        QString title;    // "Take screenshot and edit"
        QString trigger;  // "Ctrl+Shift+6"
        QString command;  // "/usr/bin/tavelo capture edit"
    };

    // Opens the question over `parent` (window-modal, answered later); `agreed` runs only on a
    // yes. The box deletes itself once answered.
    static QMessageBox* ask(QWidget* parent, const std::vector<Shortcut>& shortcuts,
                            std::function<void()> agreed);

    // The registry's keys that are set, each running `executable capture MODE` under the title
    // the desktop lists it by, as the GNOME backend writes them.
    static std::vector<Shortcut> shortcutsOf(const intake::HotkeyRegistry& registry,
                                             const QString& executable);

    // The list as the question shows it, one shortcut per line.
    static QString describe(const std::vector<Shortcut>& shortcuts);

    static inline const QString agreeText = QStringLiteral("Add Shortcuts");
};

}  // namespace tavelo::home
