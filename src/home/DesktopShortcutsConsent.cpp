/*
 * Turns the assigned hot keys into a readable list and asks whether they may be added to GNOME's
 * shortcuts. shortcutsOf collects title, key text and command from the registry, and ask shows
 * them through describe in a window-modal box. Nothing is added here: the caller's callback does
 * that, and it runs only when the agree button was clicked.
 */
#include "home/DesktopShortcutsConsent.h"

#include <QMessageBox>
#include <QPushButton>

#include "intake/HotkeyConfig.h"
#include "intake/HotkeyRegistry.h"

namespace tavelo::home {

std::vector<DesktopShortcutsConsent::Shortcut> DesktopShortcutsConsent::shortcutsOf(
    const intake::HotkeyRegistry& registry, const QString& executable) {
    std::vector<Shortcut> shortcuts;
    for (intake::HotkeyType type :
         {intake::HotkeyType::screenshot, intake::HotkeyType::clipboard,
          intake::HotkeyType::selectArea, intake::HotkeyType::textFromArea}) {
        const intake::HotkeyConfig config = registry.config(type);
        // A type without a key is left out, so the result may be shorter than the list of types,
        // or empty.
        if (!config.isAssigned()) {
            continue;
        }
        const QLatin1String mode(
            intake::captureModeName(intake::HotkeyRegistry::captureMode(type)));
        // With the executable /usr/bin/tavelo and the mode name edit, the command reads
        // "/usr/bin/tavelo capture edit".
        shortcuts.push_back(
            {QStringLiteral("Tavelo: ") + intake::HotkeyRegistry::captureTitle(type),
             intake::hotkeyText(config), executable + QStringLiteral(" capture ") + mode});
    }
    return shortcuts;
}

QString DesktopShortcutsConsent::describe(const std::vector<Shortcut>& shortcuts) {
    QStringList lines;
    for (const Shortcut& shortcut : shortcuts) {
        // Name and key on one line, the command under it: a path does not break the line up.
        lines << QStringLiteral("• %1 (%2)\n    runs %3")
                     .arg(shortcut.title, shortcut.trigger, shortcut.command);
    }
    // Each shortcut takes two lines, so two of them make four, with no line break after the last.
    return lines.join(QLatin1Char('\n'));
}

QMessageBox* DesktopShortcutsConsent::ask(QWidget* parent, const std::vector<Shortcut>& shortcuts,
                                          std::function<void()> agreed) {
    auto* box = new QMessageBox(
        QMessageBox::Question, QStringLiteral("Set Up Hot Keys in GNOME"),
        QStringLiteral("GNOME lets programs use system-wide keys only through its own keyboard "
                       "shortcuts. Tavelo can add these to them:"),
        QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("desktopShortcutsConsent"));
    box->setInformativeText(
        describe(shortcuts) +
        QStringLiteral(
            "\n\nThey appear in Settings › Keyboard › View and Customize "
            "Shortcuts › Custom Shortcuts, where you can change or remove them at any time."));
    QPushButton* agree = box->addButton(agreeText, QMessageBox::AcceptRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(agree);
    // Esc counts as Cancel and so never runs the callback.
    box->setEscapeButton(cancel);
    // The deletion waits for the event loop, so the box still exists while the finished handler
    // reads it. Callers should not keep the returned pointer beyond the answer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, agree, agreed = std::move(agreed)] {
        // The clicked button is compared instead of the result code, and an empty callback is
        // skipped.
        if (box->clickedButton() == agree && agreed) {
            agreed();
        }
    });
    // Returns at once, so ask ends before the user has answered.
    box->open();
    return box;
}

}  // namespace tavelo::home
