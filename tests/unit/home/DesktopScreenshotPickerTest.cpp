#include "home/DesktopScreenshotPicker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "home/HomeView.h"
#include "support/ApplicationEnvironment.h"
#include "support/FakeHomeActions.h"

namespace {

using tavelo::home::DesktopScreenshotPicker;
using tavelo::platform::DesktopScreenshotChoice;
using tavelo::platform::SettingsStore;

TAVELO_TEST_WITH_APPLICATION(QApplication);

// The home window's row shows the stored choice and stores each one made from the keyboard; the
// default (offer it) is stored as nothing at all.
TEST(DesktopScreenshotPicker, TheHomeWindowShowsTheStoredChoiceAndStoresEachNewOne) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Tavelo.conf"));
    store.setString("desktopScreenshotAction", "ignore");
    tavelo::test::FakeHomeActions delegate(store);
    tavelo::home::HomeView view(delegate);
    auto* picker = view.findChild<DesktopScreenshotPicker*>("desktopScreenshotAction");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->choice(), DesktopScreenshotChoice::ignore);

    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->choice(), DesktopScreenshotChoice::openEditor);
    EXPECT_EQ(store.rawValue("desktopScreenshotAction").toString(), "edit");
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->choice(), DesktopScreenshotChoice::offerToStyle);
    EXPECT_FALSE(store.contains("desktopScreenshotAction"));
}

// Scrolling the page over the picker scrolls the page: the wheel turns it only once the user
// has clicked into it.
TEST(DesktopScreenshotPicker, TheWheelTurnsItOnlyWhenItHasTheFocus) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Tavelo.conf"));
    QWidget window;
    auto* picker = new DesktopScreenshotPicker(store, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QPointF at(picker->width() / 2.0, picker->height() / 2.0);
    auto wheelDown = [&] {
        QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &wheel);
        return wheel.isAccepted();
    };
    window.setFocus();
    EXPECT_FALSE(wheelDown()) << "left to the scroll area";
    EXPECT_FALSE(store.contains("desktopScreenshotAction"));

    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    wheelDown();
    EXPECT_EQ(picker->choice(), DesktopScreenshotChoice::openEditor);
    EXPECT_EQ(store.rawValue("desktopScreenshotAction").toString(), "edit");
}

}  // namespace
