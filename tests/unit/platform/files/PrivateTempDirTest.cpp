/*
 * Checks where PrivateTempDir::path() puts its directory and what it refuses to use. The fixture
 * points the two XDG variables into a temporary root, and the tests then spoil one location at a
 * time: the runtime directory is preferred, the cache is the fallback, and no value comes back
 * when both are unusable. Results are judged by the returned path and by the mode found on disk.
 */
#include "platform/files/PrivateTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavelo::platform {
namespace {

// lstat reports on a symbolic link itself and not on its target, so a link cannot pass for a
// directory with the right mode. The mask drops the file type and keeps the permission, set-id and
// sticky bits; -1 means the path could not be examined.
int modeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    return int(info.st_mode & 07777);
}

// Points XDG_RUNTIME_DIR and the cache at folders of the test's own.
class PrivateTempDirTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("runtime")));
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
        ::setenv("XDG_CACHE_HOME", QFile::encodeName(cache).constData(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CACHE_HOME");
    }

    // root has to stay the first member: members are initialised in order of declaration, and the
    // paths below are built from it.
    QTemporaryDir root;
    QString runtime = root.filePath(QStringLiteral("runtime"));
    QString cache = root.filePath(QStringLiteral("cache"));
    QString inRuntime = runtime + QStringLiteral("/tavelo");
    QString inCache = cache + QStringLiteral("/tavelo/tmp");
};

TEST_F(PrivateTempDirTest, IsCreatedInTheRuntimeDirectoryWithMode0700) {
    ::umask(022);
    // Under umask 022 a directory made with default permissions would end up as 0755, so 0700
    // shows that the mode is chosen on purpose.
    EXPECT_EQ(PrivateTempDir::path(), inRuntime);
    EXPECT_EQ(modeOf(inRuntime), 0700);
    // Asking again finds the same directory.
    EXPECT_EQ(PrivateTempDir::path(), inRuntime);
}

TEST_F(PrivateTempDirTest, FallsBackToTheCacheWithoutAUsableRuntimeDirectory) {
    // The array below keeps a bare pointer into these bytes, so they need a variable that outlives
    // the loop.
    const QByteArray elsewhere = QFile::encodeName(root.filePath(QStringLiteral("missing")));
    // The four ways to be unusable are unset, empty, not absolute, and absolute but missing.
    const char* unusable[] = {nullptr, "", "relative/dir", elsewhere.constData()};
    for (const char* value : unusable) {
        SCOPED_TRACE(value ? value : "(unset)");
        if (value) {
            ::setenv("XDG_RUNTIME_DIR", value, 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        EXPECT_EQ(PrivateTempDir::path(), inCache);
        EXPECT_EQ(modeOf(inCache), 0700);
    }
}

TEST_F(PrivateTempDirTest, AWiderModeOfOurOwnDirectoryIsNarrowedTo0700) {
    ASSERT_TRUE(QDir().mkdir(inRuntime));
    // The mode is set by chmod because the mode given at creation is cut down by the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(inRuntime).constData(), 0777), 0);
    EXPECT_EQ(PrivateTempDir::path(), inRuntime);
    EXPECT_EQ(modeOf(inRuntime), 0700);
}

TEST_F(PrivateTempDirTest, ASymbolicLinkIsNeverFollowed) {
    // Someone planted a link to a directory they can read.
    const QString target = root.filePath(QStringLiteral("planted"));
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(QFile::link(target, inRuntime));
    const auto path = PrivateTempDir::path();
    EXPECT_EQ(path, inCache);
    // The target was made with ordinary permissions. If it were 0700 now, the mode would have been
    // changed through the link.
    EXPECT_NE(modeOf(target), 0700) << "the link's target was changed";

    // With the cache location planted too, there is no private directory at all.
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/tavelo")));
    // The first call to path() created this directory as its fallback, so it has to go before a
    // link can take its name.
    ASSERT_TRUE(QDir().rmdir(inCache));
    ASSERT_TRUE(QFile::link(target, inCache));
    EXPECT_EQ(PrivateTempDir::path(), std::nullopt);
}

TEST_F(PrivateTempDirTest, ADirectoryOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a directory away needs root";
    }
    ASSERT_TRUE(QDir().mkdir(inRuntime));
    // The test runs as root, user 0, so handing the directory to 65534 makes it someone else's.
    // Root could still write there, which means the refusal must come from comparing the owner.
    ASSERT_EQ(::chown(QFile::encodeName(inRuntime).constData(), 65534, 65534), 0);
    EXPECT_EQ(PrivateTempDir::path(), inCache);
    // And a runtime directory that is not ours is not used at all.
    ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), 65534, 65534), 0);
    EXPECT_EQ(PrivateTempDir::path(), inCache);
}

TEST_F(PrivateTempDirTest, AFileInTheWayIsRefused) {
    // Opening for writing creates an ordinary file under the name the directory needs.
    QFile blocker(inRuntime);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(PrivateTempDir::path(), inCache);
}

}  // namespace
}  // namespace tavelo::platform
