/*
 * Builds a throwaway install tree and checks that ResourceLocator::findBeside, given the program's
 * folder and a relative name, returns the full path of an existing data file under share/tavelo
 * and an empty string otherwise.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/ResourceLocator.h"

namespace {

using tavelo::app::ResourceLocator;

// A prefix laid out as `cmake --install` lays it out: the program in bin/, its data in
// share/tavelo/.
class ResourceLocatorTest : public ::testing::Test {
protected:
    ResourceLocatorTest() {
        QDir(dir.path()).mkpath(QStringLiteral("prefix/bin"));
        QDir(dir.path()).mkpath(QStringLiteral("prefix/share/tavelo/sounds"));
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    // Opening for writing creates the file, and it stays empty. A failed ASSERT leaves just this
    // helper; the calling test goes on.
    void touch(const QString& relative) const {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
};

TEST_F(ResourceLocatorTest, findsTheDataFolderBesideTheProgramsFolder) {
    // sounds/pear.wav exists while sounds/pear.oga does not, so the pair tells a lookup on disk
    // from a path merely put together.
    touch(QStringLiteral("prefix/share/tavelo/sounds/pear.wav"));
    // A file in the program's own folder is not its data.
    touch(QStringLiteral("prefix/bin/pear.wav"));
    const struct {
        const char* name;
        QString relative;
        QString expected;
    } cases[] = {
        {"an installed file", QStringLiteral("sounds/pear.wav"),
         path(QStringLiteral("prefix/share/tavelo/sounds/pear.wav"))},
        {"a file that is not installed", QStringLiteral("sounds/pear.oga"), QString()},
        {"a folder is no resource", QStringLiteral("sounds"), QString()},
        {"the program's own folder is not searched", QStringLiteral("pear.wav"), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResourceLocator::findBeside(path(QStringLiteral("prefix/bin")), c.relative),
                  c.expected)
            << c.name;
    }
}

}  // namespace
