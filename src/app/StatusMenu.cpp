#include "app/StatusMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace tavelo::app {

QMenu* StatusMenu::build(const Actions& actions, bool launchAtLoginChecked,
                         const Shortcuts& shortcuts) {
    auto* menu = new QMenu;
    auto connectAction = [menu](QAction* item, const std::function<void()>& action) {
        QObject::connect(item, &QAction::triggered, menu, [action] {
            if (action) {
                action();
            }
        });
    };

    connectAction(menu->addAction(QStringLiteral("Show Home")), actions.showHome);

    QAction* login = menu->addAction(QStringLiteral("Launch at Login"));
    login->setObjectName(QStringLiteral("launchAtLogin"));
    login->setCheckable(true);
    login->setChecked(launchAtLoginChecked);
    // The item's check mark follows the outcome, not the click: a failed change leaves it.
    QObject::connect(login, &QAction::triggered, menu, [login, actions] {
        login->setChecked(!login->isChecked());
        if (actions.toggleLaunchAtLogin) {
            actions.toggleLaunchAtLogin(login);
        }
    });

    menu->addSeparator();
    // The hot keys go in as the items' shortcuts: a menu shows them in its shortcut column, and
    // the tray's exported menu passes them to the desktop as such, not as part of the label.
    auto addCapture = [&](const QString& title, const intake::HotkeyConfig& hotkey,
                          const std::function<void()>& action) {
        QAction* item = menu->addAction(title);
        item->setShortcut(intake::hotkeySequence(hotkey));
        // Only a label here: the hot key itself is registered system-wide elsewhere.
        item->setShortcutContext(Qt::WidgetShortcut);
        connectAction(item, action);
    };
    addCapture(QStringLiteral("Take Screenshot and Edit"), shortcuts.edit,
               actions.takeScreenshotAndEdit);
    addCapture(QStringLiteral("Copy to Clipboard"), shortcuts.clipboard, actions.copyToClipboard);
    addCapture(QStringLiteral("Select Area"), shortcuts.selectArea, actions.selectArea);
    addCapture(QStringLiteral("Copy Text from Area"), shortcuts.textFromArea,
               actions.copyTextFromArea);
    menu->addSeparator();

    QAction* quit = menu->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connectAction(quit, actions.quit);
    return menu;
}

QAction* StatusMenu::launchAtLoginItem(const QMenu* menu) {
    return menu ? menu->findChild<QAction*>(QStringLiteral("launchAtLogin")) : nullptr;
}

}  // namespace tavelo::app
