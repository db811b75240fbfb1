/*
 * Checks how the folder for screenshots is chosen, stored and found again, with a lambda in place
 * of the real chooser dialog. A chosen path is stored as plain UTF-8 under one settings key, and a
 * later resolve reads that key, checks the folder and returns its path or nothing. Each call to
 * the fixture's access() builds a new object over the same store, so whatever a later call knows
 * must have come from the stored bytes. The captured log lines pin the order of the steps.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>

#include "intake/SaveFolderAccess.h"
#include "platform/files/SettingsStore.h"
#include "support/LogCapture.h"

namespace {

using tavelo::intake::SaveFolderAccess;
using tavelo::platform::SettingsStore;
using tavelo::test::LogCapture;

class SaveFolderAccessTest : public ::testing::Test {
protected:
    SaveFolderAccessTest() : store(dir.filePath("Tavelo.conf")) {}

    // Returns an object whose chooser notes the prompt it was given and answers with chosen;
    // std::nullopt plays a user who cancels. The path is captured by value, so the lambda does not
    // depend on this call's argument.
    SaveFolderAccess access(std::optional<QString> chosen) {
        return SaveFolderAccess(store, [this, chosen](const SaveFolderAccess::Prompt& prompt) {
            asked = prompt;
            return chosen;
        });
    }

    // Must stay ahead of store, whose path is made from it in the constructor.
    QTemporaryDir dir;
    SettingsStore store;
    // Stays empty until the chooser is really called, so it also tells whether the user was asked.
    std::optional<SaveFolderAccess::Prompt> asked;
};

TEST_F(SaveFolderAccessTest, ChoosingAFolderStoresItsPathAndLogsInOrder) {
    const QString folder = dir.filePath("Shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    LogCapture log;
    access(folder).promptForSaveFolder();
    EXPECT_EQ(log.lines(),
              QStringList({"promptForSaveFolder triggered", "[Bookmark] Cleared previous bookmark.",
                           "✅ Saved screenshot folder: " + folder,
                           "[Bookmark] Updated bookmark for folder: " + folder}));
    EXPECT_EQ(store.data("saveFolderBookmark4"), folder.toUtf8());

    log.clear();
    EXPECT_EQ(access(std::nullopt).resolveSaveFolder(), folder);
    EXPECT_EQ(log.lines(), QStringList({"[Bookmark] Loaded bookmark data, attempting to resolve.",
                                        "[Bookmark] Resolved URL: file://" + folder + "/",
                                        "[Bookmark] Using folder: " + folder}));
}

TEST_F(SaveFolderAccessTest, CancellingTheChooserKeepsTheEarlierFolderSilently) {
    store.setData("saveFolderBookmark4", dir.path().toUtf8());
    LogCapture log;
    access(std::nullopt).promptForSaveFolder();
    // The "Cleared previous bookmark" line is absent: the old value is dropped only after a folder
    // has been chosen, so cancelling costs nothing.
    EXPECT_EQ(log.lines(), QStringList({"promptForSaveFolder triggered"}));
    EXPECT_EQ(store.data("saveFolderBookmark4"), dir.path().toUtf8());
}

TEST_F(SaveFolderAccessTest, NoStoredFolderResolvesToNothingWithoutALogLine) {
    LogCapture log;
    EXPECT_FALSE(access(std::nullopt).resolveSaveFolder().has_value());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(SaveFolderAccessTest, ADeletedFolderFailsToResolveAndTheStoredValueStays) {
    const QString folder = dir.filePath("Gone");
    ASSERT_TRUE(QDir().mkpath(folder));
    store.setData("saveFolderBookmark4", folder.toUtf8());
    // Removed after its path was stored, so the value is well formed and only the folder behind it
    // is missing.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    LogCapture log;
    EXPECT_FALSE(access(std::nullopt).resolveSaveFolder().has_value());
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0], "[Bookmark] Loaded bookmark data, attempting to resolve.");
    EXPECT_TRUE(log.lines()[1].startsWith("[Bookmark] Failed to resolve bookmark: "));
    EXPECT_EQ(store.data("saveFolderBookmark4"), folder.toUtf8());
}

TEST_F(SaveFolderAccessTest, AChosenPathThatIsNoFolderLeavesTheKeyEmpty) {
    store.setData("saveFolderBookmark4", dir.path().toUtf8());
    LogCapture log;
    access(dir.filePath("missing")).promptForSaveFolder();
    ASSERT_EQ(log.lines().size(), 3);
    EXPECT_TRUE(log.lines()[2].startsWith("❌ Failed to save bookmark: "));
    // The earlier folder, valid until then, is gone as well: the key is cleared before the new
    // path is examined, and a failed save writes nothing back.
    EXPECT_FALSE(store.data("saveFolderBookmark4").has_value());
}

TEST_F(SaveFolderAccessTest, StoredDataThatIsNoAbsolutePathDoesNotResolve) {
    // Empty data, a path without a leading slash, and bytes that can never occur in UTF-8.
    for (const QByteArray& data :
         {QByteArray(), QByteArray("relative/dir"), QByteArray("\xff\xfe")}) {
        store.setData("saveFolderBookmark4", data);
        EXPECT_FALSE(access(std::nullopt).resolveSaveFolder().has_value()) << data.constData();
    }
}

// Where the chooser opens, as a user who has a folder already, a pictures folder, or neither
// would expect it.
TEST_F(SaveFolderAccessTest, TheChooserOpensInTheFolderBeforeElsePicturesElseTheDesktop) {
    const QString chosen = dir.filePath("Chosen");
    const QString pictures = dir.filePath("Pictures");
    const QString desktop = dir.filePath("Desktop");
    for (const QString& folder : {chosen, pictures, desktop}) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // Never created, so it serves as a folder that has disappeared and as a pictures folder that
    // was named but not made.
    const QString gone = dir.filePath("Gone");
    struct Case {
        const char* name;
        std::optional<QString> current;
        QString pictures;
        QString expected;
    };
    const Case cases[] = {
        {"the folder chosen before", chosen, pictures, chosen},
        {"no folder yet: pictures", std::nullopt, pictures, pictures},
        {"the folder chosen before is gone: pictures", gone, pictures, pictures},
        {"pictures named but never made: the Desktop", std::nullopt, gone, desktop},
        {"no pictures folder at all: the Desktop", std::nullopt, QString(), desktop},
    };
    for (const Case& c : cases) {
        // startFolder is static and works from its three arguments alone, so neither the store nor
        // the chooser takes part. An empty pictures path must count as no folder, although Qt
        // reads an empty directory path as the current one.
        EXPECT_EQ(SaveFolderAccess::startFolder(c.current, c.pictures, desktop), c.expected)
            << c.name;
    }
}

TEST_F(SaveFolderAccessTest, TheChooserIsAskedOverTheWindowThatAskedAndWhereTheFolderIs) {
    store.setData("saveFolderBookmark4", dir.path().toUtf8());
    int argc = 1;
    char name[] = "SaveFolderAccessTest";
    char* argv[] = {name, nullptr};
    // A QWindow needs a QGuiApplication, which the other tests here do without. It is declared
    // before the window so that the window is destroyed first, and argc and argv come earlier
    // still because Qt keeps referring to them.
    QGuiApplication app(argc, argv);
    QWindow editor;
    // Cancelling is enough here, since the prompt is noted before the answer is returned.
    access(std::nullopt).promptForSaveFolder(&editor);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->over, &editor);
    EXPECT_EQ(asked->startFolder, dir.path());
}

}  // namespace
