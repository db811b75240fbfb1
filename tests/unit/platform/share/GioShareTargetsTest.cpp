#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/share/GioShareTargets.h"

namespace {

// A desktop with one picture viewer of our own: its desktop entry says it opens PNG files, and
// it copies the file it is given beside it, so the test can see that it ran with that file.
class GioShareTargetsTest : public ::testing::Test {
protected:
    GioShareTargetsTest() {
        const QString applications = dir.filePath("data/applications");
        QDir().mkpath(applications);
        QFile entry(applications + "/tavelo-test-viewer.desktop");
        EXPECT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Test Picture Viewer\n"
            "Icon=image-viewer\n"
            "Exec=sh -c 'cp \"$1\" \"$1.received\"' sh %f\n"
            "MimeType=image/png;\n");
        entry.close();
        // The index that update-desktop-database keeps beside the entries, which GIO reads.
        QFile cache(applications + "/mimeinfo.cache");
        EXPECT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write("[MIME Cache]\nimage/png=tavelo-test-viewer.desktop;\n");
        cache.close();
        // GIO reads the registry once per process, so it is pointed here before first use.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    }

    QTemporaryDir dir;
};

TEST_F(GioShareTargetsTest, ListsTheApplicationsForPngAndOpensTheFileInOne) {
    tavelo::platform::GioShareTargets targets;
    const auto apps = targets.applications();
    const auto ours = std::find_if(apps.begin(), apps.end(), [](const auto& app) {
        return app.id == "tavelo-test-viewer.desktop";
    });
    ASSERT_NE(ours, apps.end());
    EXPECT_EQ(ours->name, "Test Picture Viewer");
    EXPECT_EQ(ours->iconName, "image-viewer");

    // A name with spaces and quotes reaches the program as one argument.
    const QString file = dir.filePath("Styled Screenshot 2024-12-15 at 13.57.16 'x'.png");
    QFile picture(file);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("\x89PNG\r\n\x1a\n");
    picture.close();
    EXPECT_EQ(targets.openWith("tavelo-test-viewer.desktop", file), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file + ".received"); }, 10000));

    EXPECT_TRUE(targets.openWith("no-such-app.desktop", file).has_value());
}

}  // namespace
