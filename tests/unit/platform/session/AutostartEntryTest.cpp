/*
 * Exercises the desktop entry that starts the program at login, against real files in a temporary
 * folder. The tests drive registerItem, isEnabled and unregisterItem on one entry object, then
 * read or alter the file at filePath() from outside, so both its presence and its contents are
 * seen to decide the state. The quoting of the command is checked apart, through the static
 * execLine, which needs no file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/session/AutostartEntry.h"

namespace {

using tavelo::platform::AutostartEntry;

TEST(AutostartEntry, TheFileExistsExactlyWhileRegistered) {
    QTemporaryDir dir;
    AutostartEntry entry("dev.tavelo.Tavelo", "/opt/Tavelo App/bin/tavelo",
                         dir.filePath("config/autostart"));
    EXPECT_FALSE(entry.isEnabled());
    QString error;
    ASSERT_TRUE(entry.registerItem(&error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("config/autostart/dev.tavelo.Tavelo.desktop")).isFile());
    EXPECT_TRUE(entry.isEnabled());

    QFile file(entry.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents.startsWith("[Desktop Entry]\n"));
    // The newlines on both sides pin the whole line, so extra text before or after the quoted path
    // would fail too.
    EXPECT_TRUE(contents.contains("\nExec=\"/opt/Tavelo App/bin/tavelo\"\n"))
        << contents.constData();

    ASSERT_TRUE(entry.unregisterItem(&error));
    EXPECT_FALSE(QFile::exists(entry.filePath()));
    EXPECT_FALSE(entry.isEnabled());
    EXPECT_TRUE(entry.unregisterItem(&error)) << "removing an absent entry is no failure";
}

TEST(AutostartEntry, AnEntryTheDesktopSwitchedOffCountsAsNotEnabled) {
    QTemporaryDir dir;
    AutostartEntry entry("dev.tavelo.Tavelo", "/usr/bin/tavelo", dir.path());
    QString error;
    ASSERT_TRUE(entry.registerItem(&error));
    QFile file(entry.filePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    // Closing flushes the appended line to disk; while it sat in QFile's buffer, isEnabled() could
    // not see it.
    file.close();
    EXPECT_FALSE(entry.isEnabled());
}

TEST(AutostartEntry, AFolderThatCannotBeCreatedIsReportedWithItsReason) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    AutostartEntry entry("dev.tavelo.Tavelo", "/usr/bin/tavelo", dir.filePath("autostart"));
    QString error;
    EXPECT_FALSE(entry.registerItem(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AutostartEntry, ExecLinesQuoteWhatTheFormatReserves) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/tavelo", "/usr/bin/tavelo"},
        {"/home/a b/tavelo", "\"/home/a b/tavelo\""},
        {"/home/$x/t\"v", "\"/home/\\$x/t\\\"v\""},
        {"/home/100%/tavelo", "/home/100%%/tavelo"},
    };
    // Quoting and escaping are separate: a space, $ or " puts the path in quotes, and the last two
    // also get a backslash. A percent sign is doubled without quotes, since a single one would
    // begin a field code such as %f.
    for (const auto& c : cases) {
        EXPECT_EQ(AutostartEntry::execLine(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec))
            << c.path;
    }
}

}  // namespace
