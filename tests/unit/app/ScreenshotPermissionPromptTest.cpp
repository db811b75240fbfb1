// What the tray says around the desktop's screenshot permission, against a stand-in permission
// store on a private bus.
#include "app/ScreenshotPermissionPrompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "platform/capture/PortalScreenshotTool.h"
#include "platform/notify/DesktopNotifier.h"
#include "support/PermissionStoreStandIn.h"
#include "support/PrivateBusSuite.h"

namespace tavelo::app {
namespace {

using Outcome = platform::PortalScreenshotTool::Outcome;

// Keeps notices as "title: body" strings in place of showing them, so a test can count them and
// search their text.
class RecordingNotifier : public platform::DesktopNotifier {
public:
    void notify(const QString& title, const QString& body) override {
        notices << title + QStringLiteral(": ") + body;
    }
    QStringList notices;
};

// Compares the full label, so the texts in the tests have to follow the prompt's own wording
// exactly; null means no button matched.
QAbstractButton* button(QMessageBox* box, const QString& text) {
    for (QAbstractButton* candidate : box->buttons()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

class ScreenshotPermissionPromptTest
    : public test::PrivateBusSuite<ScreenshotPermissionPromptTest, QApplication> {
public:
    static constexpr char name[] = "ScreenshotPermissionPromptTest";

protected:
    void SetUp() override {
        PrivateBusSuite::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the store is started on the bus.
        if (!HasFatalFailure()) {
            ASSERT_TRUE(store.start());
        }
    }
    test::PermissionStoreStandIn store;
    // A fixture member, so it outlives the prompts, which are locals of the test bodies.
    RecordingNotifier notifier;
};

// The desktop's question comes once; only then does Tavelo say what it is about to ask.
TEST_F(ScreenshotPermissionPromptTest, ExplainsOnlyBeforeTheFirstQuestion) {
    const struct {
        const char* what;
        // Null stands for a store with no answer in it, which is not the same as a kept "no".
        const char* kept;
        bool viaPortal;
        bool explained;
    } cases[] = {
        {"never asked", nullptr, true, true},
        {"allowed", "yes", true, false},
        {"denied (explained after the refusal instead)", "no", true, false},
        {"captures not through the portal", nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        store.keep(c.kept);
        // A new prompt per row, because having explained once is remembered by the prompt: the
        // second beforeCapture below goes straight on.
        ScreenshotPermissionPrompt prompt(notifier, c.viaPortal);
        int proceeded = 0;
        int cancelled = 0;
        prompt.beforeCapture([&] { ++proceeded; }, [&] { ++cancelled; });
        // Ends the test on a mismatch, since the lines below use the box through its pointer.
        ASSERT_EQ(prompt.openBox() != nullptr, c.explained);
        if (!c.explained) {
            EXPECT_EQ(proceeded, 1);
            continue;
        }
        EXPECT_EQ(proceeded, 0) << "captured before the user read the explanation";
        EXPECT_FALSE(prompt.openBox()->isModal()) << "would take the selector's input";
        button(prompt.openBox(), QStringLiteral("Continue"))->click();
        // The capture may go on from a later event-loop turn after the click, so it is waited for.
        EXPECT_TRUE(QTest::qWaitFor([&] { return proceeded == 1; }, 2000));
        // Said once per run, not before every capture while the question is pending.
        prompt.beforeCapture([&] { ++proceeded; }, [&] { ++cancelled; });
        // Counts from 1 to 2 with no wait in between: the second call proceeds before it returns.
        EXPECT_EQ(proceeded, 2);
        EXPECT_EQ(cancelled, 0);
    }
}

TEST_F(ScreenshotPermissionPromptTest, CancellingTheExplanationEndsTheCapture) {
    store.keep(nullptr);
    ScreenshotPermissionPrompt prompt(notifier, true);
    int proceeded = 0;
    int cancelled = 0;
    prompt.beforeCapture([&] { ++proceeded; }, [&] { ++cancelled; });
    ASSERT_NE(prompt.openBox(), nullptr);
    prompt.openBox()->reject();
    // Lets late callbacks arrive, so that a capture wrongly started after the cancel would be
    // counted.
    QTest::qWait(400);
    EXPECT_EQ(proceeded, 0);
    EXPECT_EQ(cancelled, 1);
}

// A kept "Deny" is explained with the one way out: "Allow Again" clears it in the store and
// captures again, so the desktop asks once more.
TEST_F(ScreenshotPermissionPromptTest, AllowAgainResetsTheKeptDenyAndRetries) {
    const struct {
        const char* choice;
        bool reset;
    } cases[] = {{"Allow Again", true}, {"Close", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Set again for each row, since "Allow Again" empties the store that both rows share.
        store.keep("no");
        ScreenshotPermissionPrompt prompt(notifier, true);
        int retried = 0;
        prompt.afterFailure(platform::PortalScreenshotTool::describe(Outcome::refused),
                            [&] { ++retried; });
        ASSERT_NE(prompt.openBox(), nullptr);
        EXPECT_TRUE(prompt.openBox()->informativeText().contains(u"Deny"));
        button(prompt.openBox(), QString::fromLatin1(c.choice))->click();
        QTest::qWait(400);
        EXPECT_EQ(retried, c.reset ? 1 : 0);
        EXPECT_EQ(store.kept(), c.reset ? QString() : QStringLiteral("no"));
    }
}

TEST_F(ScreenshotPermissionPromptTest, AQuestionLeftOpenGetsANoticeAndOtherFailuresNothing) {
    ScreenshotPermissionPrompt prompt(notifier, true);
    // An unanswered question leads to a notice and no box, unlike a refusal, which opens a box
    // with choices.
    prompt.afterFailure(platform::PortalScreenshotTool::describe(Outcome::unanswered), [] {});
    EXPECT_EQ(prompt.openBox(), nullptr);
    ASSERT_EQ(notifier.notices.size(), 1);
    EXPECT_TRUE(notifier.notices.front().contains(u"did not answer"));
    prompt.afterFailure(QStringLiteral("there is no screen 3 (screens 0 to 0)"), [] {});
    prompt.afterFailure(QString(), [] {});
    // Still the one notice from the unanswered question: the two later failures added none.
    EXPECT_EQ(notifier.notices.size(), 1);
    EXPECT_EQ(prompt.openBox(), nullptr);
}

}  // namespace
}  // namespace tavelo::app
