#include <gtest/gtest.h>

#include "support/TestImages.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include "imageio/OwnFiles.h"
#include "intake/DesktopScreenshots.h"
#include "intake/DesktopWatcher.h"
#include "support/LogCapture.h"

namespace {

using tavelo::intake::DesktopScreenshots;
using tavelo::intake::DesktopWatcher;
using tavelo::test::LogCapture;

TEST(DesktopScreenshots, CandidatesByNameAndExtension) {
    const struct {
        const char* name;
        bool candidate;
    } cases[] = {
        {"Screenshot 2025-01-01 at 10.00.00.PNG", true},
        {"Screenshot from 2025-01-01 10-00-00.png", true},
        {"screenshot.png", true},
        {"Simulator Screenshot - Phone - 2025.png", true},
        // What GNOME's and KDE's own screenshot tools name their files.
        {"Screenshot From 2026-12-18 12-00-00.png", true},
        {"Screenshot_20261218_120000.png", true},
        // A file being written through a temporary name is not one yet.
        {"Screenshot_20261218_120000.png.XAbc12", false},
        {".goutputstream-ABC123", false},
        {"My screenshot.png", false},
        {"screenshot.jpg", false},
        {"Screenshot.png.txt", false},
        {".Screenshot 2025.png", false},
        {"Screenshot", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopScreenshots::isCandidate(QString::fromUtf8(c.name)), c.candidate)
            << c.name;
    }
}

class DesktopFolder : public ::testing::Test {
protected:
    // A file with a given modification time; birth times on these file systems follow the
    // creation order, which the tests keep equal to the modification order.
    QString put(const QString& name, qint64 secondsAgo, bool validImage = true) {
        const QString path = dir.filePath(name);
        if (validImage) {
            QImage image(4, 3, QImage::Format_RGB32);
            image.fill(Qt::red);
            EXPECT_TRUE(image.save(path, "PNG"));
        } else {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(DesktopFolder, TheNewestCandidateWinsAndOtherFilesAreIgnored) {
    put("Screenshot 1.png", 30);
    const QString newest = put("Screenshot 2.png", 20);
    put("notes.png", 0);
    put("screenshot.jpg", 0);
    EXPECT_EQ(DesktopScreenshots::findLatestScreenshot(dir.path()), newest);
}

TEST_F(DesktopFolder, OnlyRegularFilesCount) {
    const QString real = put("Screenshot 1.png", 30);
    // Newer, but a FIFO would block whoever opens it and a folder is no picture.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("Screenshot 2.png")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("Screenshot 3.png"));
    EXPECT_EQ(DesktopScreenshots::findLatestScreenshot(dir.path()), real);
}

TEST_F(DesktopFolder, AnEmptyOrMissingFolderHasNoScreenshot) {
    EXPECT_FALSE(DesktopScreenshots::findLatestScreenshot(dir.path()).has_value());
    EXPECT_FALSE(DesktopScreenshots::findLatestScreenshot(dir.filePath("missing")).has_value());
}

// Runs the event loop until the condition holds or `ms` pass.
bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return condition();
}

TEST_F(DesktopFolder, EveryChangeIsLoggedAndTheNewestScreenshotIsAcceptedOnce) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    LogCapture log;
    DesktopWatcher watcher;
    QStringList accepted;
    QObject::connect(&watcher, &DesktopWatcher::screenshotArrived,
                     [&](const QString& path, QSize) { accepted << path; });
    watcher.startMonitoringFolder(dir.path());
    EXPECT_TRUE(log.lines().isEmpty());

    const QString first = put("Screenshot 2026-12-15 at 10.00.00.png", 10);
    ASSERT_TRUE(waitFor([&] { return accepted.size() == 1; }));
    EXPECT_EQ(accepted.last(), first);
    EXPECT_EQ(watcher.lastProcessedPath(), first);
    EXPECT_TRUE(log.lines().contains("🗂 Desktop folder changed"));

    // A change that leaves the newest screenshot alone logs and accepts nothing new.
    log.clear();
    put("notes.txt", 0, false);
    ASSERT_TRUE(waitFor([&] { return !log.lines().isEmpty(); }));
    EXPECT_EQ(log.lines().first(), "🗂 Desktop folder changed");
    EXPECT_EQ(accepted.size(), 1);

    // Deleting the newest makes the next-newest the new one.
    const QString older = put("Screenshot older.png", 100);
    ASSERT_TRUE(waitFor([&] { return log.lines().size() >= 2; }));
    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(waitFor([&] { return accepted.size() == 2; }));
    EXPECT_EQ(accepted.last(), older);
}

TEST_F(DesktopFolder, AnUnloadableNewestScreenshotIsSkippedUntilItLoads) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QCoreApplication app(argc, argv);
    LogCapture log;
    DesktopWatcher watcher;
    int acceptedCount = 0;
    QObject::connect(&watcher, &DesktopWatcher::screenshotArrived,
                     [&](const QString&, QSize) { ++acceptedCount; });
    watcher.startMonitoringFolder(dir.path());
    const QString path = put("Screenshot broken.png", 0, false);
    const QString failure =
        "⚠️ Cannot load Screenshot broken.png yet: not an image Tavelo can read";
    ASSERT_TRUE(waitFor([&] { return log.lines().contains(failure); }));
    EXPECT_EQ(acceptedCount, 0);
    EXPECT_FALSE(watcher.lastProcessedPath().has_value());

    // Other changes of the folder do not load the unchanged file again.
    waitFor([] { return false; }, 300);
    log.clear();
    for (int i = 0; i < 3; ++i) {
        put(QString("notes %1.txt").arg(i), 0, false);
        ASSERT_TRUE(
            waitFor([&] { return log.lines().count("🗂 Desktop folder changed") >= i + 1; }));
    }
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(log.lines().contains(failure)) << log.lines().join('\n').toStdString();

    // Finishing the file (written in place, no entry change) completes it.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path, "PNG"));
    ASSERT_TRUE(waitFor([&] { return acceptedCount == 1; }));
    EXPECT_EQ(watcher.lastProcessedPath(), path);
}

QByteArray pngBytes(QSize size) {
    QByteArray bytes = tavelo::test::pngBytes(size, Qt::magenta);
    EXPECT_FALSE(bytes.isEmpty()) << "the PNG could not be written";
    return bytes;
}

// Writes in place, as a tool that creates the file first and fills it afterwards does.
void writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | mode));
    file.write(bytes);
}

// Arrivals of a watch on a folder of the test's own, with their sizes.
class WatchedFolder : public DesktopFolder {
protected:
    void SetUp() override {
        QObject::connect(&watcher, &DesktopWatcher::screenshotArrived,
                         [this](const QString& path, QSize size) {
                             arrived << path;
                             sizes << size;
                         });
    }

    // Waits out the gathering of changes and then some, for what must not arrive.
    void settle() {
        waitFor([] { return false; }, DesktopWatcher::kSettleMs * 3);
    }

    int argc = 1;
    char name[5] = "test";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    LogCapture log;
    DesktopWatcher watcher;
    QStringList arrived;
    QList<QSize> sizes;
};

TEST_F(WatchedFolder, ScreenshotsThereBeforeTheWatchAreNotOffered) {
    put("Screenshot from yesterday.png", 3600);
    const QString older = put("Screenshot from last week.png", 7 * 86400);
    watcher.startMonitoringFolder(dir.path());
    put("notes.txt", 0, false);
    ASSERT_TRUE(waitFor([&] { return log.lines().contains("🗂 Desktop folder changed"); }));
    settle();
    // Nor does the next-newest become new when the newest goes.
    ASSERT_TRUE(QFile::remove(dir.filePath("Screenshot from yesterday.png")));
    settle();
    EXPECT_TRUE(arrived.isEmpty()) << arrived.join(", ").toStdString();

    // One of them written anew is new.
    writeFile(older, pngBytes({5, 4}), QIODevice::Truncate);
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
    EXPECT_EQ(arrived, QStringList{older});
}

TEST_F(WatchedFolder, APictureTavelosOwnIsNeverOffered) {
    watcher.startMonitoringFolder(dir.path());
    const QString own = dir.filePath("Screenshot_20261218_120000.png");
    tavelo::imageio::OwnFiles::claim(own);
    writeFile(own, pngBytes({8, 8}), QIODevice::NewOnly);
    ASSERT_TRUE(waitFor([&] {
        return log.lines().contains(
            "🗂 Screenshot_20261218_120000.png is Tavelo's own; not offered");
    }));
    settle();
    EXPECT_TRUE(arrived.isEmpty());
}

// A file is offered on its header alone: its pixels are never decoded, so a large one costs
// nothing, and one whose pixels are damaged is offered all the same (the editor reports it when
// the user asks for it). Until its end is written it is not offered.
TEST_F(WatchedFolder, AScreenshotIsOfferedOnItsHeaderOnceItsEndIsWritten) {
    watcher.startMonitoringFolder(dir.path());
    QByteArray bytes = pngBytes({640, 400});
    for (int i = 60; i < bytes.size() - 20; ++i) {
        bytes[i] = char(0x33);
    }
    const QString path = dir.filePath("Screenshot From 2026-12-18 12-00-00.png");
    writeFile(path, bytes.left(bytes.size() / 2), QIODevice::NewOnly);
    ASSERT_TRUE(waitFor([&] {
        return log.lines().contains(
            "⚠️ Cannot load Screenshot From 2026-12-18 12-00-00.png yet: still being written");
    }));
    EXPECT_TRUE(arrived.isEmpty());

    writeFile(path, bytes.mid(bytes.size() / 2), QIODevice::Append);
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
    EXPECT_EQ(arrived, QStringList{path});
    EXPECT_EQ(sizes, QList<QSize>{QSize(640, 400)});
}

TEST_F(WatchedFolder, ABurstOfScreenshotsIsOfferedOnceAsItsNewest) {
    watcher.startMonitoringFolder(dir.path());
    QString newest;
    for (int i = 0; i < 6; ++i) {
        newest = put(QString("Screenshot_20261218_12000%1.png").arg(i), 60 - i);
        // Creation times are compared in milliseconds: files made within one tie.
        QThread::msleep(3);
    }
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
    settle();
    EXPECT_EQ(arrived, QStringList{newest}) << arrived.join(", ").toStdString();
}

// Changes that never pause (another program writing into the folder all the time) do not hold a
// new screenshot back for good.
TEST_F(WatchedFolder, AStreamOfChangesThatNeverPausesDoesNotHoldTheOfferBack) {
    watcher.startMonitoringFolder(dir.path());
    const QString shot = put("Screenshot_20261218_120000.png", 0);
    const int streamMs = DesktopWatcher::kLongestWaitMs * 2;
    QElapsedTimer stream;
    stream.start();
    int written = 0;
    while (stream.elapsed() < streamMs && arrived.isEmpty()) {
        put(QString("log %1.txt").arg(written++), 0, false);
        waitFor([] { return false; }, DesktopWatcher::kSettleMs / 3);
    }
    EXPECT_EQ(arrived, QStringList{shot}) << "offered only once the stream ended";
}

// GNOME and KDE make Pictures/Screenshots with their first screenshot: it is watched from the
// moment it appears, however much of the path was missing, and what is in it by then is new.
TEST_F(WatchedFolder, AFolderThatAppearsLaterIsWatchedFromThen) {
    const QString screenshots = dir.filePath("Pictures/Screenshots");
    watcher.startMonitoringFolder(dir.filePath("Desktop-missing-is-logged"));
    watcher.startMonitoringFolderOnceItExists(screenshots);
    settle();
    ASSERT_TRUE(QDir(dir.path()).mkdir("Pictures"));
    settle();
    ASSERT_TRUE(QDir(dir.path()).mkpath("Pictures/Screenshots"));
    const QString first = screenshots + "/Screenshot From 2026-12-18 12-00-00.png";
    writeFile(first, pngBytes({3, 3}), QIODevice::NewOnly);
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
    EXPECT_EQ(arrived, QStringList{first});
    EXPECT_EQ(watcher.watchedFolders(), QStringList{screenshots});
    EXPECT_TRUE(log.lines().contains("🗂 Watching " + screenshots + " for screenshots"));

    const QString second = screenshots + "/Screenshot From 2026-12-18 12-00-05.png";
    writeFile(second, pngBytes({3, 3}), QIODevice::NewOnly);
    ASSERT_TRUE(waitFor([&] { return arrived.size() == 2; }));
    EXPECT_EQ(arrived.last(), second);
    EXPECT_TRUE(log.lines().contains("🗂 Screenshots folder changed"));
}

// Deleted while watched (a user tidying up) and made again by the desktop's next screenshot: the
// new folder is watched as the old one was.
TEST_F(WatchedFolder, AFolderRemovedAndMadeAgainIsWatchedAgain) {
    const QString screenshots = dir.filePath("Pictures/Screenshots");
    ASSERT_TRUE(QDir(dir.path()).mkpath("Pictures/Screenshots"));
    watcher.startMonitoringFolderOnceItExists(screenshots);
    ASSERT_TRUE(QDir(screenshots).removeRecursively());
    ASSERT_TRUE(waitFor([&] {
        return log.lines().contains("🗂 " + screenshots +
                                    " is gone; waiting for it to appear again");
    }));
    EXPECT_TRUE(watcher.watchedFolders().isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkpath("Pictures/Screenshots"));
    const QString shot = screenshots + "/Screenshot_20261218_120000.png";
    writeFile(shot, pngBytes({3, 3}), QIODevice::NewOnly);
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
    EXPECT_EQ(arrived, QStringList{shot});
    EXPECT_EQ(watcher.watchedFolders(), QStringList{screenshots});
}

TEST(DesktopWatcherStart, AFolderThatCannotBeWatchedLogsItsErrno) {
    LogCapture log;
    DesktopWatcher watcher;
    watcher.startMonitoringFolder("/nonexistent/Desktop");
    EXPECT_EQ(log.lines(),
              QStringList({"⚠️ Unable to open directory at /nonexistent/Desktop, errno: 2"}));
}

}  // namespace
