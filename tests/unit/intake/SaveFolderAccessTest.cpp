#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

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

    SaveFolderAccess access(std::optional<QString> chosen) {
        return SaveFolderAccess(store, [chosen] { return chosen; });
    }

    QTemporaryDir dir;
    SettingsStore store;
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
    EXPECT_EQ(access(std::nullopt).resolveSaveFolderURL(), folder);
    EXPECT_EQ(log.lines(), QStringList({"[Bookmark] Loaded bookmark data, attempting to resolve.",
                                        "[Bookmark] Resolved URL: file://" + folder + "/",
                                        "[Bookmark] Using folder: " + folder}));
}

TEST_F(SaveFolderAccessTest, CancellingTheChooserKeepsTheEarlierFolderSilently) {
    store.setData("saveFolderBookmark4", dir.path().toUtf8());
    LogCapture log;
    access(std::nullopt).promptForSaveFolder();
    EXPECT_EQ(log.lines(), QStringList({"promptForSaveFolder triggered"}));
    EXPECT_EQ(store.data("saveFolderBookmark4"), dir.path().toUtf8());
}

TEST_F(SaveFolderAccessTest, NoStoredFolderResolvesToNothingWithoutALogLine) {
    LogCapture log;
    EXPECT_FALSE(access(std::nullopt).resolveSaveFolderURL().has_value());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(SaveFolderAccessTest, ADeletedFolderFailsToResolveAndTheStoredValueStays) {
    const QString folder = dir.filePath("Gone");
    ASSERT_TRUE(QDir().mkpath(folder));
    store.setData("saveFolderBookmark4", folder.toUtf8());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    LogCapture log;
    EXPECT_FALSE(access(std::nullopt).resolveSaveFolderURL().has_value());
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
    EXPECT_FALSE(store.data("saveFolderBookmark4").has_value());
}

TEST_F(SaveFolderAccessTest, StoredDataThatIsNoAbsolutePathDoesNotResolve) {
    for (const QByteArray& data :
         {QByteArray(), QByteArray("relative/dir"), QByteArray("\xff\xfe")}) {
        store.setData("saveFolderBookmark4", data);
        EXPECT_FALSE(access(std::nullopt).resolveSaveFolderURL().has_value()) << data.constData();
    }
}

}  // namespace
