// Launch at login through the Background portal over a real D-Bus (a bus daemon of the test's
// own), with a stand-in portal that answers as xdg-desktop-portal does: a Request object path,
// then its Response signal.
#include "platform/session/BackgroundPortalAutostart.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "support/PortalStandIn.h"
#include "support/PrivateBusSuite.h"

namespace tavelo::platform {
namespace {

// The test reads and sets the answer while the slot may be serving a call, so answer_ and
// lastOptions_ are touched under mutex_ and handed over as copies. An answer set before a request
// therefore applies to that whole request.
class FakeBackgroundPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Background")
public:
    // Response 0 means the request went through, and anything else comes back without results. The
    // grant is separate from it: a request can succeed while autostart is still denied.
    struct Answer {
        uint response = 0;
        bool grantsAutostart = true;  // what the desktop allows when asked to start at login
    };
    void setAnswer(Answer answer) {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }
    QVariantMap lastOptions() {
        std::lock_guard lock(mutex_);
        return lastOptions_;
    }

public slots:
    // The trailing QDBusMessage is filled in by Qt with the incoming call and is not part of the
    // D-Bus signature. The return value is only the path of the request; the outcome follows in
    // the Response signal.
    QDBusObjectPath RequestBackground(const QString& parentWindow, const QVariantMap& options,
                                      const QDBusMessage& message) {
        Q_UNUSED(parentWindow);
        Answer answer;
        {
            // The lock covers just the two copies and is released before the reply is prepared.
            std::lock_guard lock(mutex_);
            lastOptions_ = options;
            answer = answer_;
        }
        // The path comes from the call and the caller's handle_token, so a client can work it out
        // beforehand and listen for the Response before it makes the call.
        const QString path = test::PortalStandIn::requestPath(
            message, options.value(QStringLiteral("handle_token")).toString());
        QVariantMap results;
        if (answer.response == 0) {
            const bool asked = options.value(QStringLiteral("autostart")).toBool();
            results.insert(QStringLiteral("background"), true);
            // True needs both the request and the grant. Switching off sends autostart as false
            // and gets false back with response 0, which is a success.
            results.insert(QStringLiteral("autostart"), asked && answer.grantsAutostart);
        }
        test::PortalStandIn::respondLater(this, path, answer.response, results);
        return QDBusObjectPath(path);
    }

private:
    std::mutex mutex_;
    Answer answer_;
    QVariantMap lastOptions_;
};

class BackgroundPortalAutostartTest
    : public test::PrivateBusSuite<BackgroundPortalAutostartTest, QCoreApplication> {
public:
    static constexpr char name[] = "BackgroundPortalAutostartTest";

protected:
    void SetUp() override {
        PrivateBusSuite::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // portal would be started on a bus that did not come up.
        if (HasFatalFailure()) {
            return;
        }
        portal = new FakeBackgroundPortal;
        ASSERT_TRUE(standIn.start(portal, QDBusConnection::ExportAllSlots));
    }

    // Declared before stateFile, whose initialiser calls dir.filePath(); members are initialised
    // in the order of declaration.
    QTemporaryDir dir;
    QString stateFile = dir.filePath(QStringLiteral("config/tavelo/launch-at-login"));
    test::PortalStandIn standIn;
    FakeBackgroundPortal* portal = nullptr;  // owned by standIn
};

TEST_F(BackgroundPortalAutostartTest, RegistersAndUnregistersThroughThePortal) {
    BackgroundPortalAutostart autostart({QStringLiteral("tavelo")}, stateFile);
    EXPECT_FALSE(autostart.isEnabled());
    QString error;
    ASSERT_TRUE(autostart.registerItem(&error)) << error.toStdString();
    EXPECT_TRUE(autostart.isEnabled());
    const QVariantMap asked = portal->lastOptions();
    EXPECT_TRUE(asked.value(QStringLiteral("autostart")).toBool());
    EXPECT_EQ(asked.value(QStringLiteral("commandline")).toStringList(),
              QStringList{QStringLiteral("tavelo")});
    EXPECT_FALSE(asked.value(QStringLiteral("reason")).toString().isEmpty());

    ASSERT_TRUE(autostart.unregisterItem(&error)) << error.toStdString();
    EXPECT_FALSE(autostart.isEnabled());
    // Unregistering is a request to the portal as well, with autostart switched off, and not just
    // a change to the local state.
    EXPECT_FALSE(portal->lastOptions().value(QStringLiteral("autostart")).toBool());
}

// Whatever the desktop does not grant is reported as a failure and leaves the state as it was.
TEST_F(BackgroundPortalAutostartTest, ARefusalIsAFailureThatChangesNothing) {
    // The first two fail by their response code. The third has response 0, so its failure can only
    // be found in the results.
    const struct {
        const char* name;
        FakeBackgroundPortal::Answer answer;
        const char* error;
    } cases[] = {
        {"cancelled", {1, true}, "the request was cancelled"},
        {"refused", {2, true}, "the desktop portal refused the request"},
        {"autostart not granted", {0, false}, "the desktop did not allow starting at login"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portal->setAnswer(c.answer);
        // The cases share one state file, so a refusal that wrongly recorded itself as enabled
        // would show in isEnabled() here and in the cases after it.
        BackgroundPortalAutostart autostart({QStringLiteral("tavelo")}, stateFile);
        QString error;
        EXPECT_FALSE(autostart.registerItem(&error));
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_FALSE(autostart.isEnabled());
    }
}

TEST_F(BackgroundPortalAutostartTest, WithoutAPortalSaysSo) {
    standIn.leaveBus();
    BackgroundPortalAutostart autostart({QStringLiteral("tavelo")}, stateFile);
    QString error;
    EXPECT_FALSE(autostart.registerItem(&error));
    // The wording is left open here, unlike in the refusals above; it just may not be empty.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(autostart.isEnabled());
}

}  // namespace
}  // namespace tavelo::platform

#include "BackgroundPortalAutostartTest.moc"
