// The portal request over a real D-Bus (a bus daemon of the test's own). The portal on it is a
// stand-in that answers as xdg-desktop-portal does: a Request object path, then its Response
// signal with the file's URI. Both the capture tool and the screen reader use it.
#include "platform/PlatformLoader.h"
#include "platform/capture/PortalScreenReader.h"
#include "platform/capture/PortalScreenshotTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "imageio/ImageFile.h"
#include "imageio/OwnFiles.h"
#include "platform/portal/ScreenshotPermission.h"
#include "support/PermissionStoreStandIn.h"
#include "support/PortalStandIn.h"
#include "support/PrivateBusSuite.h"

namespace tavelo::platform {
namespace {

class FakeScreenshotPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)
public:
    uint version() const { return 2; }

    struct Behaviour {
        uint response = 0;
        QString file;              // the URI's file
        bool honoursToken = true;  // older portals pick their own request path
        bool answers = true;       // false: no Response ever comes
    };
    void setBehaviour(Behaviour behaviour) {
        std::lock_guard lock(mutex_);
        behaviour_ = std::move(behaviour);
    }
    QVariantMap lastOptions() {
        std::lock_guard lock(mutex_);
        return lastOptions_;
    }

public slots:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options,
                               const QDBusMessage& message) {
        Q_UNUSED(parentWindow);
        Behaviour behaviour;
        {
            std::lock_guard lock(mutex_);
            lastOptions_ = options;
            behaviour = behaviour_;
        }
        const QString token = behaviour.honoursToken
                                  ? options.value(QStringLiteral("handle_token")).toString()
                                  : QStringLiteral("chosen%1").arg(++requests_);
        const QString path = test::PortalStandIn::requestPath(message, token);
        QVariantMap results;
        if (behaviour.response == 0) {
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(behaviour.file).toString());
        }
        // The answer comes later, as a real portal's does after its dialog.
        if (behaviour.answers) {
            test::PortalStandIn::respondLater(this, path, behaviour.response, results, 100);
        }
        return QDBusObjectPath(path);
    }

private:
    std::mutex mutex_;
    Behaviour behaviour_;
    QVariantMap lastOptions_;
    int requests_ = 0;
};

// A GUI application (offscreen) for the screen reader, which cuts the picture by screen.
class PortalScreenshotToolTest
    : public test::PrivateBusSuite<PortalScreenshotToolTest, QGuiApplication> {
public:
    static constexpr char name[] = "PortalScreenshotToolTest";

protected:
    void SetUp() override {
        PrivateBusSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(dir.isValid());
        QImage(64, 40, QImage::Format_RGB32).save(portalFile, "PNG");
    }

    // Puts the stand-in portal on the bus, answering from a thread of its own.
    void startPortal() {
        portal = new FakeScreenshotPortal;
        ASSERT_TRUE(standIn.start(
            portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    }

    QTemporaryDir dir;
    QString portalFile = dir.filePath(QStringLiteral("Screenshot from the portal.png"));
    QString output = dir.filePath(QStringLiteral("capture.png"));
    test::PortalStandIn standIn;
    FakeScreenshotPortal* portal = nullptr;  // owned by standIn
};

TEST_F(PortalScreenshotToolTest, IsAvailableOnlyWhenThePortalOffersScreenshots) {
    EXPECT_FALSE(PortalScreenshotTool::available());
    startPortal();
    EXPECT_TRUE(PortalScreenshotTool::available());
}

TEST_F(PortalScreenshotToolTest, IsChosenFirstInAWaylandSession) {
    startPortal();
    qputenv("TAVELO_DISPLAY_SERVER", "wayland");
    const std::unique_ptr<ScreenCaptureTool> tool = PlatformLoader::createCaptureTool();
    qunsetenv("TAVELO_DISPLAY_SERVER");
    EXPECT_EQ(tool->name(), QStringLiteral("portal"));
}

TEST_F(PortalScreenshotToolTest, TheAnsweredFileBecomesTheCapture) {
    startPortal();
    struct Case {
        ScreenCaptureTool::Region region;
        bool interactive;
        bool honoursToken;
    };
    const Case cases[] = {
        {ScreenCaptureTool::Region::primaryScreen, false, true},
        {ScreenCaptureTool::Region::interactiveArea, true, true},
        {ScreenCaptureTool::Region::primaryScreen, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "interactive " << c.interactive << " token " << c.honoursToken);
        QFile::remove(output);
        QImage(64, 40, QImage::Format_RGB32).save(portalFile, "PNG");
        portal->setBehaviour({0, portalFile, c.honoursToken});
        PortalScreenshotTool().capture(c.region, output);
        const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(output);
        ASSERT_FALSE(loaded.image.isNull()) << loaded.error.toStdString();
        EXPECT_EQ(loaded.image.size(), QSize(64, 40));
        EXPECT_EQ(portal->lastOptions().value(QStringLiteral("interactive")).toBool(),
                  c.interactive);
    }
}

TEST_F(PortalScreenshotToolTest, ACancelledOrFailedRequestWritesNothing) {
    startPortal();
    for (uint response : {1u, 2u}) {
        portal->setBehaviour({response, portalFile, true});
        PortalScreenshotTool().capture(ScreenCaptureTool::Region::interactiveArea, output);
        EXPECT_FALSE(QFileInfo::exists(output)) << "response " << response;
    }
    // Success naming a file that is not there.
    portal->setBehaviour({0, dir.filePath(QStringLiteral("gone.png")), true});
    PortalScreenshotTool().capture(ScreenCaptureTool::Region::primaryScreen, output);
    EXPECT_FALSE(QFileInfo::exists(output));
}

// GNOME and KDE write the portal's picture among the user's pictures, a whole unredacted
// screen nobody asked to keep: it goes once copied, wherever it was written. A picture older
// than the request, which the answer merely named, is the user's and stays.
TEST_F(PortalScreenshotToolTest, ThePortalsNewFileGoesWhereverItWasWritten) {
    startPortal();
    ASSERT_TRUE(QDir(dir.path()).mkpath("tmp") && QDir(dir.path()).mkpath("Pictures"));
    const struct {
        const char* file;
        int ageSeconds;
        bool kept;
    } cases[] = {
        {"tmp/Screenshot.png", 0, false},
        {"Pictures/Screenshot.png", 0, false},
        {"Pictures/Screenshot_20260101_120000.png", 0, false},
        {"Pictures/Holiday.png", 3600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile::remove(output);
        const QString file = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(QImage(64, 40, QImage::Format_RGB32).save(file, "PNG"));
        if (c.ageSeconds > 0) {
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadWrite) &&
                        written.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-c.ageSeconds),
                                            QFileDevice::FileModificationTime));
        }
        portal->setBehaviour({0, file, true});
        PortalScreenshotTool().capture(ScreenCaptureTool::Region::primaryScreen, output);
        EXPECT_EQ(imageio::ImageFile::load(output).image.size(), QSize(64, 40));
        EXPECT_EQ(QFileInfo::exists(file), c.kept);
    }
}

// A portal that never answers (GNOME drops a permission question left open for about 25 s
// without a Response) is given up, with a reason, and the next request is made afresh.
TEST_F(PortalScreenshotToolTest, ARequestWithoutAnswerIsGivenUpWithAReason) {
    startPortal();
    portal->setBehaviour({0, portalFile, true, /*answers=*/false});
    QElapsedTimer waited;
    waited.start();
    const PortalScreenshotTool::Answer answer = PortalScreenshotTool::requestScreenshot(false, 300);
    EXPECT_LT(waited.elapsed(), 5000);
    EXPECT_EQ(answer.outcome, PortalScreenshotTool::Outcome::unanswered);
    EXPECT_TRUE(answer.file.isEmpty());
    EXPECT_THAT(PortalScreenshotTool::describe(answer.outcome).toStdString(),
                testing::HasSubstr("no answer within 30 s"));
    portal->setBehaviour({0, portalFile, true});
    EXPECT_EQ(PortalScreenshotTool::requestScreenshot(false).outcome,
              PortalScreenshotTool::Outcome::taken);
}

// A kept "Deny" is answered like any failure (2); the permission store tells it apart. The
// reader then ends the capture with the reason instead of letting the capture tool ask the
// same portal a second time, and asks again at the next capture (the user may have reset it).
TEST_F(PortalScreenshotToolTest, AKeptDenyIsRecognisedAndExplained) {
    startPortal();
    test::PermissionStoreStandIn store;
    ASSERT_TRUE(store.start());
    const struct {
        const char* kept;  // the store's answer for host programs; null: no entry
        PortalScreenshotTool::Outcome outcome;
    } cases[] = {
        {"no", PortalScreenshotTool::Outcome::refused},
        {"yes", PortalScreenshotTool::Outcome::failed},
        {nullptr, PortalScreenshotTool::Outcome::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept ? c.kept : "no entry");
        store.keep(c.kept);
        portal->setBehaviour({2, portalFile, true});
        EXPECT_EQ(PortalScreenshotTool::requestScreenshot(false).outcome, c.outcome);
    }
    store.keep("no");
    PortalScreenReader reader;
    EXPECT_TRUE(reader.readScreens().empty());
    EXPECT_THAT(reader.lastFailure().toStdString(), testing::HasSubstr("Deny"));
    // Reset (the store forgets the answer) and allowed at the desktop's question: read again.
    EXPECT_TRUE(ScreenshotPermission().reset());
    EXPECT_EQ(ScreenshotPermission().state(), ScreenshotPermission::State::notAsked);
    portal->setBehaviour({0, portalFile, true});
    EXPECT_FALSE(reader.readScreens().empty());
    EXPECT_TRUE(reader.lastFailure().isEmpty());
}

// The reader takes a non-interactive picture, cut to the screen, and removes the portal's file
// from the temporary folder once read; a refusal gives nothing and is not asked again.
TEST_F(PortalScreenshotToolTest, TheReaderCutsTheDesktopPictureAndTidiesUp) {
    startPortal();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QImage desktop(screen, QImage::Format_RGB32);
    for (int y = 0; y < desktop.height(); ++y) {
        for (int x = 0; x < desktop.width(); ++x) {
            desktop.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239));
        }
    }
    ASSERT_TRUE(desktop.save(portalFile, "PNG"));
    portal->setBehaviour({0, portalFile, true});
    PortalScreenReader reader;
    EXPECT_EQ(reader.readPrimaryScreen(), desktop);
    EXPECT_FALSE(portal->lastOptions().value(QStringLiteral("interactive")).toBool());
    EXPECT_FALSE(QFileInfo::exists(portalFile)) << "the portal's temporary file was left behind";

    // A refusal fails that read only: the next capture asks again, so one refusal never keeps
    // the area selector away for the rest of the run.
    PortalScreenReader refused;
    portal->setBehaviour({2, portalFile, true});
    EXPECT_TRUE(refused.readScreens().empty());
    desktop.save(portalFile, "PNG");
    portal->setBehaviour({0, portalFile, true});
    const std::vector<ScreenPixels> again = refused.readScreens();
    ASSERT_FALSE(again.empty()) << "not asked again after a refusal";
    EXPECT_EQ(again.front().image, desktop);
}

// One picture of the whole desktop, cut into screens of mixed scale.
// The file the portal answered with is claimed as Tavelo's own, wherever the portal put it, so
// the screenshot watcher never offers it in the moment before it is removed.
TEST_F(PortalScreenshotToolTest, ThePortalsFileIsClaimedAsTavelosOwn) {
    startPortal();
    ASSERT_TRUE(QDir(dir.path()).mkpath("Pictures/Screenshots"));
    const QString byTool = dir.filePath("Pictures/Screenshots/Screenshot_20261218_120000.png");
    ASSERT_TRUE(QImage(64, 40, QImage::Format_RGB32).save(byTool, "PNG"));
    ASSERT_FALSE(imageio::OwnFiles::isOwn(byTool));
    portal->setBehaviour({0, byTool, true});
    PortalScreenshotTool().capture(ScreenCaptureTool::Region::primaryScreen, output);
    EXPECT_TRUE(imageio::OwnFiles::isOwn(byTool));

    const QString byReader = dir.filePath("Pictures/Screenshots/Screenshot-1.png");
    ASSERT_TRUE(QImage(64, 40, QImage::Format_RGB32).save(byReader, "PNG"));
    portal->setBehaviour({0, byReader, true});
    PortalScreenReader().readScreens();
    EXPECT_TRUE(imageio::OwnFiles::isOwn(byReader));
}

TEST(PortalScreenReaderCut, GivesEachScreenItsOwnPixels) {
    QImage desktop(1920, 960, QImage::Format_RGB32);
    for (int y = 0; y < desktop.height(); ++y) {
        for (int x = 0; x < desktop.width(); ++x) {
            desktop.setPixel(x, y, qRgb(x % 256, y % 256, x / 256 + 16 * (y / 256)));
        }
    }
    struct Case {
        const char* name;
        std::vector<ScreenArea> screens;
        QImage desktop;
        std::vector<QRect> exactParts;  // where each screen's pixels come from, unscaled
    };
    const ScreenArea left{QStringLiteral("A"), QRect(0, 0, 960, 960), 1, true};
    const ScreenArea right{QStringLiteral("B"), QRect(960, 0, 960, 960), 1, false};
    // A at scale 1 (640×480 logical) beside B at scale 2 (its 640×480 pixels are 320×240
    // logical): the desktop drew everything at scale 2.
    const ScreenArea plain{QStringLiteral("A"), QRect(0, 0, 640, 480), 1, true};
    const ScreenArea sharp{QStringLiteral("B"), QRect(640, 0, 640, 480), 2, false};
    const Case cases[] = {
        {"one screen",
         {ScreenArea{QStringLiteral("A"), QRect(0, 0, 1920, 960), 1, true}},
         desktop,
         {QRect(0, 0, 1920, 960)}},
        {"two side by side",
         {left, right},
         desktop,
         {QRect(0, 0, 960, 960), QRect(960, 0, 960, 960)}},
        {"mixed scale", {plain, sharp}, desktop, {QRect(), QRect(1280, 0, 640, 480)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ScreenPixels> cut = PortalScreenReader::cut(c.desktop, c.screens);
        ASSERT_EQ(cut.size(), c.screens.size());
        for (std::size_t i = 0; i < cut.size(); ++i) {
            EXPECT_EQ(cut[i].screen.name, c.screens[i].name);
            EXPECT_EQ(cut[i].image.size(), c.screens[i].pixels.size());
            if (!c.exactParts[i].isNull()) {
                EXPECT_EQ(cut[i].image, c.desktop.copy(c.exactParts[i])) << "screen " << i;
            }
        }
    }
    EXPECT_TRUE(PortalScreenReader::cut(QImage(), {left}).empty());
    EXPECT_TRUE(PortalScreenReader::cut(desktop, {}).empty());
}

}  // namespace
}  // namespace tavelo::platform

#include "PortalScreenshotToolTest.moc"
