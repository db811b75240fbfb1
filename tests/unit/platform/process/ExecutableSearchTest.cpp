/*
 * Checks how a program name is looked up along PATH. The fixture points PATH at three directories
 * in a temporary folder, and each test fills them with scripts, real programs or things that
 * cannot be run before it calls find(). PATH belongs to the whole process, so it is saved before
 * each test and put back afterwards.
 */
#include "platform/process/ExecutableSearch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavelo::platform {
namespace {

class ExecutableSearchTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* name : {"wrappers", "programs", "plain"}) {
            ASSERT_TRUE(QDir(root.path()).mkdir(QString::fromLatin1(name)));
        }
        savedPath = qgetenv("PATH");
        // The wrappers directory comes first and programs last, so a search that took the first
        // match would return the script and fail the wrapper test.
        qputenv("PATH", QFile::encodeName(wrappers + QLatin1Char(':') + plain + QLatin1Char(':') +
                                          programs));
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    // The owner's execute permission makes the file a candidate, while the "#!" start marks it as
    // a script.
    static void makeScript(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexec /usr/bin/true\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Must stay above the three paths, whose initializers call it.
    QTemporaryDir root;
    QString wrappers = root.filePath(QStringLiteral("wrappers"));
    QString programs = root.filePath(QStringLiteral("programs"));
    QString plain = root.filePath(QStringLiteral("plain"));
    QByteArray savedPath;
};

TEST_F(ExecutableSearchTest, ARealProgramWinsOverAWrapperScriptEarlierOnPath) {
    makeScript(wrappers + QStringLiteral("/maim"));
    // QFile::copy() carries the permissions over, so the copy can be run without setting them.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/true"), programs + QStringLiteral("/maim")));
    EXPECT_EQ(ExecutableSearch::find(QStringLiteral("maim")), programs + QStringLiteral("/maim"));
}

TEST_F(ExecutableSearchTest, AScriptAloneIsStillFound) {
    makeScript(programs + QStringLiteral("/grim"));
    EXPECT_EQ(ExecutableSearch::find(QStringLiteral("grim")), programs + QStringLiteral("/grim"));
}

TEST_F(ExecutableSearchTest, WhatCannotBeRunIsNotFound) {
    QFile notExecutable(plain + QStringLiteral("/scrot"));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    // Directories normally have the execute permission too, so that permission alone must not
    // count as a program.
    ASSERT_TRUE(QDir(wrappers).mkdir(QStringLiteral("import")));  // a directory
    EXPECT_EQ(ExecutableSearch::find(QStringLiteral("scrot")), QString());
    EXPECT_EQ(ExecutableSearch::find(QStringLiteral("import")), QString());
    EXPECT_EQ(ExecutableSearch::find(QStringLiteral("no-such-tool")), QString());
    // Names are looked up on PATH only, never as paths.
    EXPECT_EQ(ExecutableSearch::find(QStringLiteral("../programs/maim")), QString());
    EXPECT_EQ(ExecutableSearch::find(QString()), QString());
}

}  // namespace
}  // namespace tavelo::platform
