/*
 * Checks AppSettings and its SettingsStore against an ini file in a temporary directory. One test
 * writes the file by hand before a store opens it; the others write through the setters or the
 * store, then look at the file or at a second store on the same path.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/AppSettings.h"
#include "platform/files/SettingsStore.h"

namespace {

using tavelo::app::AppSettings;
using tavelo::platform::SettingsStore;

class AppSettingsTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("Tavelo.conf"); }
    // Replaces the whole file, since WriteOnly truncates, so one case's text never reaches the
    // next. The QFile closes on return, which puts the text on disk before a store opens it.
    void writeStore(const QByteArray& ini) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    QTemporaryDir dir;
};

TEST_F(AppSettingsTest, EmptyStoreGivesTheDefaultsAndWritesNothing) {
    {
        // The inner scope destroys the store before the file check, so a write made on destruction
        // would be caught too.
        SettingsStore store(path());
        AppSettings settings(store);
        EXPECT_TRUE(settings.showHomeOnLogin());
        EXPECT_FALSE(settings.launchAtLoginEnabled());
        EXPECT_TRUE(settings.closeOnSaveEnabled());
        EXPECT_TRUE(settings.closeOnCopyEnabled());
        EXPECT_TRUE(settings.playSoundOnScreenshot());
    }
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(AppSettingsTest, ShowHomeOnLoginOnlyAStoredFalseKeepsTheWindowClosed) {
    const struct {
        const char* stored;
        bool shown;
    } cases[] = {
        {"showHomeOnLogin=false\n", false},
        {"showHomeOnLogin=true\n", true},
        {"showHomeOnLogin=0\n", true},
        {"showHomeOnLogin=no\n", true},
        {"showHomeOnLogin=@ByteArray(false)\n", true},
        {"other=1\n", true},
    };
    for (const auto& c : cases) {
        writeStore(QByteArray("[General]\n") + c.stored);
        SettingsStore store(path());
        EXPECT_EQ(AppSettings(store).showHomeOnLogin(), c.shown) << c.stored;
    }
}

TEST_F(AppSettingsTest, AWriteIsSeenAtOnceByEveryReaderAndPersists) {
    // Both stores are open before the write, so the reader has to pick up the change without being
    // reopened.
    SettingsStore first(path());
    SettingsStore second(path());
    AppSettings writer(first);
    AppSettings reader(second);
    writer.setPlaySoundOnScreenshot(false);
    writer.setShowHomeOnLogin(false);
    EXPECT_FALSE(reader.playSoundOnScreenshot());
    EXPECT_FALSE(reader.showHomeOnLogin());

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    EXPECT_TRUE(ini.contains("playSoundOnScreenshot=false")) << ini.constData();
    EXPECT_FALSE(ini.contains("closeOnSaveEnabled")) << "defaults are never written";
}

TEST_F(AppSettingsTest, DataKeysRoundTripAsRawBytes) {
    SettingsStore store(path());
    // The explicit length keeps the last two bytes: 14 characters of JSON, a zero byte and 0xff
    // make 16. Without it the array would end before the zero byte.
    const QByteArray bytes = QByteArray("{\"keyCode\":22}\0\xff", 16);
    store.setData("customScreenshotHotkey", bytes);
    SettingsStore reopened(path());
    EXPECT_EQ(reopened.data("customScreenshotHotkey"), bytes);
    EXPECT_FALSE(reopened.data("absent").has_value());
}

}  // namespace
