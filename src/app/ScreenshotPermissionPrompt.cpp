/*
 * Stands before and after each capture made through the portal and decides whether the user must
 * be told something. beforeCapture either lets the capture run at once or holds its callbacks in a
 * message box until a button is chosen. afterFailure reads the failure text and shows a notice, a
 * box offering a reset, or nothing. Both share box_, so at most one box is open, and explained_,
 * which keeps the first explanation from repeating. The boxes do not block: both methods return
 * while the box is still open.
 */
#include "app/ScreenshotPermissionPrompt.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/LogLine.h"
#include "platform/capture/PortalScreenshotTool.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/portal/ScreenshotPermission.h"

namespace tavelo::app {

namespace {

// Long enough for the compositor to take our box off the screen before the picture is taken.
constexpr int kRepaintMilliseconds = 200;

}  // namespace

ScreenshotPermissionPrompt::ScreenshotPermissionPrompt(platform::DesktopNotifier& notifier,
                                                       bool viaPortal, QObject* parent)
    : QObject(parent), notifier_(notifier), viaPortal_(viaPortal) {}

void ScreenshotPermissionPrompt::beforeCapture(std::function<void()> proceed,
                                               std::function<void()> cancelled) {
    // The permission store is asked last, only when the cheaper tests have not settled it. A
    // capture requested while a box is open goes ahead without a second one.
    if (!viaPortal_ || explained_ || box_ ||
        platform::ScreenshotPermission().state() !=
            platform::ScreenshotPermission::State::notAsked) {
        proceed();
        return;
    }
    explained_ = true;
    platform::logLine(QStringLiteral(
        "ℹ️ The desktop will ask once whether Tavelo may take screenshots; choose Allow"));
    box_ = new QMessageBox(
        QMessageBox::Information, QStringLiteral("Screenshot Permission"),
        QStringLiteral("Your desktop is about to ask whether Tavelo may take screenshots."),
        QMessageBox::NoButton);
    box_->setInformativeText(QStringLiteral(
        "Choose “Allow” so your hot keys and menu capture the screen at once. Tavelo reads the "
        "screen only when you ask it to. The desktop remembers your answer."));
    QPushButton* go = box_->addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
    box_->addButton(QMessageBox::Cancel);
    box_->setDefaultButton(go);
    // The closed box deletes itself and the QPointer then turns null, which is what lets a later
    // box open.
    box_->setAttribute(Qt::WA_DeleteOnClose);
    // A message box is application-modal unless told otherwise: an area selector or editor of
    // ours would stop taking input.
    box_->setWindowModality(Qt::NonModal);
    // With this object as context, neither callback runs once the prompt has been destroyed.
    connect(box_, &QMessageBox::finished, this,
            [this, go, proceed = std::move(proceed), cancelled = std::move(cancelled)] {
                // Cancel, Escape and closing the box all end in the other branch, so exactly one
                // of the two callbacks is called while the prompt lives.
                if (box_ && box_->clickedButton() == go) {
                    QTimer::singleShot(kRepaintMilliseconds, this, proceed);
                } else {
                    explained_ = false;  // said again at the next capture
                    cancelled();
                }
            });
    box_->show();
}

void ScreenshotPermissionPrompt::afterFailure(const QString& failure, std::function<void()> retry) {
    using Outcome = platform::PortalScreenshotTool::Outcome;
    // An empty text means the capture did not fail. An open box already has the user's attention.
    if (!viaPortal_ || failure.isEmpty() || box_) {
        return;
    }
    // Outcomes are recognised by their wording: the text must be exactly what describe() gives, so
    // a failure reworded on its way here would be passed over in silence.
    if (failure == platform::PortalScreenshotTool::describe(Outcome::unanswered)) {
        notifier_.notify(QStringLiteral("No Screenshot Taken"),
                         QStringLiteral("The desktop did not answer in time. Try again."));
        return;
    }
    // Other failures have nothing to do with the permission and are left to the caller.
    if (failure != platform::PortalScreenshotTool::describe(Outcome::refused)) {
        return;
    }
    box_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Screenshots Not Allowed"),
                           QStringLiteral("Your desktop does not allow Tavelo to take "
                                          "screenshots."),
                           QMessageBox::NoButton);
    box_->setInformativeText(QStringLiteral(
        "When it asked, the answer was “Deny”, and it keeps that answer: every capture is "
        "refused. “Allow Again” clears it; the desktop then asks once more."));
    QPushButton* allow = box_->addButton(QStringLiteral("Allow Again"), QMessageBox::AcceptRole);
    box_->addButton(QMessageBox::Close);
    box_->setDefaultButton(allow);
    box_->setAttribute(Qt::WA_DeleteOnClose);
    // A message box is application-modal unless told otherwise: an area selector or editor of
    // ours would stop taking input.
    box_->setWindowModality(Qt::NonModal);
    connect(box_, &QMessageBox::finished, this, [this, allow, retry = std::move(retry)] {
        if (!box_ || box_->clickedButton() != allow) {
            return;
        }
        // The retry depends on the reset: with the refusal still stored, another capture would
        // only be refused again. If the reset fails, nothing more happens and the box can come up
        // after the next refusal.
        if (platform::ScreenshotPermission().reset()) {
            platform::logLine(QStringLiteral("The screenshot permission was reset; asking again"));
            explained_ = true;  // just explained: the desktop's question follows directly
            // The retry may pass through beforeCapture, where explained_ now lets it straight on
            // instead of opening the first box.
            QTimer::singleShot(kRepaintMilliseconds, this, retry);
        }
    });
    box_->show();
}

}  // namespace tavelo::app
