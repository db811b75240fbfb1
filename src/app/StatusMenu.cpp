#include "app/StatusMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace tavelo::app {

QString StatusMenu::itemTitle(const QString& title, const QString& shortcut) {
    return shortcut.isEmpty() ? title : title + u'\t' + shortcut;
}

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
    connectAction(menu->addAction(itemTitle(QStringLiteral("Take Screenshot and Edit"),
                                            intake::menuShortcutText(shortcuts.edit))),
                  actions.takeScreenshotAndEdit);
    connectAction(menu->addAction(itemTitle(QStringLiteral("Copy to Clipboard"),
                                            intake::menuShortcutText(shortcuts.clipboard))),
                  actions.copyToClipboard);
    connectAction(menu->addAction(itemTitle(QStringLiteral("Select Area"),
                                            intake::menuShortcutText(shortcuts.selectArea))),
                  actions.selectArea);
    connectAction(menu->addAction(itemTitle(QStringLiteral("Copy Text from Area"),
                                            intake::menuShortcutText(shortcuts.textFromArea))),
                  actions.copyTextFromArea);
    menu->addSeparator();

    QAction* quit = menu->addAction(QStringLiteral("Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connectAction(quit, actions.quit);
    return menu;
}

}  // namespace tavelo::app
