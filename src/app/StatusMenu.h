#pragma once

#include <functional>

#include <QString>

#include "intake/HotkeyConfig.h"

class QAction;
class QMenu;

namespace tavelo::app {

// The tray icon's menu, built afresh whenever a hot key or the login state may have changed.
class StatusMenu {
public:
    struct Actions {
        std::function<void()> showHome;
        std::function<void(QAction* item)> toggleLaunchAtLogin;
        std::function<void()> takeScreenshotAndEdit;
        std::function<void()> copyToClipboard;
        std::function<void()> selectArea;
        std::function<void()> copyTextFromArea;
        std::function<void()> quit;
    };

    struct Shortcuts {
        intake::HotkeyConfig edit;
        intake::HotkeyConfig clipboard;
        intake::HotkeyConfig selectArea;
        intake::HotkeyConfig textFromArea = intake::HotkeyConfig::unassigned();
    };

    // The menu in its fixed order; the caller owns it.
    static QMenu* build(const Actions& actions, bool launchAtLoginChecked,
                        const Shortcuts& shortcuts);
    // The Launch at Login item of a menu build() made, so its tick can follow changes made
    // elsewhere; null for any other menu.
    static QAction* launchAtLoginItem(const QMenu* menu);
};

}  // namespace tavelo::app
