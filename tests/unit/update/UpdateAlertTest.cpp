/*
 * Drives UpdateAlert through two injected callbacks, one that receives the message box to run and
 * one that receives the address to open, so no browser is involved. The first tests answer or
 * inspect the box inside the runner callback without showing it. The last two run it with exec()
 * and answer it from a zero-delay timer queued beforehand, because showUpdateAlert() does not
 * return until the dialog is closed.
 */
#include "update/UpdateAlert.h"

#include <gtest/gtest.h>

#include "support/ApplicationEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TAVELO_TEST_WITH_APPLICATION(QApplication);

namespace tavelo::update {
namespace {

const QString downloadAddress = QStringLiteral("https://example.com/tavelo.deb");

// Matches the whole label exactly, so "update" would not find "Update"; returns null when no
// button has the text.
QAbstractButton* buttonNamed(const QMessageBox& alert, const QString& text) {
    for (QAbstractButton* button : alert.buttons()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// An alert whose user answers with the button of the given text (none: closes the alert), and
// which records what it would have opened.
struct AnsweredAlert {
    // Both callbacks capture this, so the object has to stay where it was built: a copy or a move
    // would go on recording into the original.
    explicit AnsweredAlert(std::optional<QString> answer)
        : alert(
              [this, answer](QMessageBox& box) {
                  ++shown;
                  if (!answer) {
                      box.reject();
                      return;
                  }
                  QAbstractButton* button = buttonNamed(box, *answer);
                  // On failure this leaves just the callback, so the box stays unanswered and the
                  // test goes on with the failure recorded.
                  ASSERT_NE(button, nullptr);
                  button->click();
              },
              [this](const QUrl& url) { opened << url; }) {}

    // Declared before alert, so that both records exist before the callbacks that write to them
    // and are destroyed after them.
    int shown = 0;
    QList<QUrl> opened;
    UpdateAlert alert;
};

TEST(UpdateAlertTest, OffersUpdateAsTheDefaultAndLater) {
    bool inspected = false;
    const UpdateAlert alert(
        [&](QMessageBox& box) {
            inspected = true;
            EXPECT_EQ(box.icon(), QMessageBox::Information);
            EXPECT_EQ(box.text(), QStringLiteral("🚀 New Update Available"));
            EXPECT_EQ(box.informativeText(),
                      QStringLiteral("A new version of Tavelo is available. Click Update to "
                                     "download it now."));
            // Stops the callback if the count is wrong, as the indexing below could otherwise read
            // past the end of the list.
            ASSERT_EQ(box.buttons().size(), 2);
            EXPECT_EQ(box.buttons()[0]->text(), QStringLiteral("Update"));
            EXPECT_EQ(box.buttons()[1]->text(), QStringLiteral("Later"));
            ASSERT_NE(box.defaultButton(), nullptr);
            EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("Update"));
        },
        [](const QUrl&) {});

    alert.showUpdateAlert(downloadAddress);

    // The checks sit inside the callback, so without this flag the test would also pass if the
    // callback never ran.
    EXPECT_TRUE(inspected);
}

TEST(UpdateAlertTest, OpensTheAddressOnlyWhenUpdateIsChosen) {
    struct Case {
        const char* name;
        std::optional<QString> answer;
        QList<QUrl> opened;
    };
    const Case cases[] = {
        {"Update", QStringLiteral("Update"), {QUrl(downloadAddress)}},
        {"Later", QStringLiteral("Later"), {}},
        {"closed", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweredAlert answered(c.answer);
        answered.alert.showUpdateAlert(downloadAddress);
        // Shows that an empty opened list comes from the answer and not from an alert that never
        // appeared.
        EXPECT_EQ(answered.shown, 1);
        EXPECT_EQ(answered.opened, c.opened);
    }
}

TEST(UpdateAlertTest, OpensOnlyWebAddressesWithAHost) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/tavelo.deb", true},
        {"http://example.com:8080/get?v=2#notes", true},
        {"HTTPS://Example.com/", true},
        {"file:///home/user/.bashrc", false},
        {"file://example.com/share/setup.sh", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"ftp://example.com/tavelo.deb", false},
        {"smb://example.com/share", false},
        {"/usr/bin/tavelo", false},
        {"//example.com/tavelo.deb", false},
        {"http://", false},
        {"https:///tavelo.deb", false},
        {"not an address", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        AnsweredAlert answered(QStringLiteral("Update"));
        answered.alert.showUpdateAlert(QString::fromUtf8(c.address));
        EXPECT_EQ(answered.shown, 1);
        EXPECT_EQ(answered.opened.size(), c.opened ? 1 : 0);
    }
}

TEST(UpdateAlertTest, RunsAsAModalDialog) {
    QList<QUrl> opened;
    const UpdateAlert alert([](QMessageBox& box) { box.exec(); },
                            [&](const QUrl& url) { opened << url; });
    bool pressed = false;
    // Answers from inside the dialog's own event loop, as a user pressing Enter would.
    QTimer::singleShot(0, [&] {
        // The box is created inside showUpdateAlert(), so the test has no pointer to it and looks
        // it up among the top-level windows.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box != nullptr && box->isVisible() && box->defaultButton() != nullptr) {
                EXPECT_EQ(QApplication::activeModalWidget(), box);
                box->defaultButton()->click();
                pressed = true;
            }
        }
    });

    alert.showUpdateAlert(downloadAddress);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(downloadAddress)});
}

TEST(UpdateAlertTest, LeavesTheProgramsOtherWindowsUsable) {
    // Stands for the area selector or an editor, open while the alert waits for an answer.
    QPushButton other(QStringLiteral("Other window"));
    other.show();
    // The click below goes to the native window, which must exist and be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    int otherClicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++otherClicks; });
    // Runs the box just as the modal test does, so the two together require it to be modal without
    // blocking unrelated windows.
    const UpdateAlert alert([](QMessageBox& box) { box.exec(); }, [](const QUrl&) {});
    QTimer::singleShot(0, [&] {
        // A click as the window system delivers it, which a modal window would block.
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, other.rect().center());
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box != nullptr && box->isVisible()) {
                // Comes after the click, which must land while the box is open; closing it lets
                // exec() and then showUpdateAlert() return.
                box->reject();
            }
        }
    });

    alert.showUpdateAlert(downloadAddress);

    EXPECT_EQ(otherClicks, 1);
}

}  // namespace
}  // namespace tavelo::update
