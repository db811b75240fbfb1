/*
 * Pins down the stored form of the settings: key names, defaults and the way values are read from
 * an INI file. Files are written either through QSettings, as raw text or through SettingsStore
 * itself, then read through the key objects under test. Each test has its own temporary directory,
 * so no values carry over. Several tests depend on scope, because a QSettings object saves its
 * changes at the latest when it is destroyed.
 */
#include "platform/files/SettingsKeys.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/files/SettingsStore.h"

namespace {

using tavelo::platform::BoolSetting;
using tavelo::platform::SettingsStore;
namespace settings = tavelo::platform::settings;

// Every switch with the name and default earlier versions gave it, spelled out here so a rename
// or a changed default fails.
const struct {
    // A reference to the program's own setting object, so the test reads through the same key and
    // default as the program does.
    const BoolSetting& setting;
    const char* storedName;
    bool defaultValue;
} kSwitches[] = {
    {settings::showHomeOnLogin, "showHomeOnLogin", true},
    {settings::launchAtLoginEnabled, "launchAtLoginEnabled", false},
    {settings::closeOnSaveEnabled, "closeOnSaveEnabled", true},
    {settings::closeOnCopyEnabled, "closeOnCopyEnabled", true},
    {settings::playSoundOnScreenshot, "playSoundOnScreenshot", true},
    {settings::checkForUpdatesEnabled, "checkForUpdatesEnabled", false},
};

class SettingsKeysTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("Tavelo.conf"); }
    // Opening with WriteOnly truncates the file, so a second call replaces the earlier content.
    // The function returns void because ASSERT_TRUE requires it.
    void writeStore(const QByteArray& ini) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    QTemporaryDir dir;
};

TEST_F(SettingsKeysTest, EmptyStoreGivesTheDefaultsAndWritesNothing) {
    {
        SettingsStore store(path());
        for (const auto& s : kSwitches) {
            EXPECT_EQ(s.setting.key, QLatin1String(s.storedName));
            EXPECT_EQ(s.setting.read(store), s.defaultValue) << s.storedName;
        }
    }
    // The store is already destroyed here, so a write put off until its destructor would be
    // noticed as well.
    EXPECT_FALSE(QFile::exists(path()));
}

// What earlier versions stored, written under the names they used, reads back the same.
TEST_F(SettingsKeysTest, ValuesStoredInTheOldFormReadTheSame) {
    {
        // The inner scope ends before the store is opened, which makes QSettings flush its values
        // to the file first.
        QSettings old(path(), QSettings::IniFormat);
        for (const auto& s : kSwitches) {
            // Storing the opposite of the default tells a value that was read from a default that
            // was merely returned. For launchAtLoginEnabled, false by default, true is stored and
            // expected.
            old.setValue(QLatin1String(s.storedName), !s.defaultValue);
        }
    }
    SettingsStore store(path());
    for (const auto& s : kSwitches) {
        EXPECT_EQ(s.setting.read(store), !s.defaultValue) << s.storedName;
    }
}

TEST_F(SettingsKeysTest, DataKeysKeepTheirStoredNames) {
    const struct {
        QLatin1String key;
        const char* storedName;
        // The variant's type decides the text in the file: QSettings wraps a QByteArray as
        // @ByteArray(...) and writes a QString plainly. Both forms must read back as the same
        // bytes.
        QVariant old;  // as an earlier version wrote it
        QByteArray read;
    } cases[] = {
        {settings::saveFolderBookmark, "saveFolderBookmark4", QByteArray("/home/a/Pictures"),
         "/home/a/Pictures"},
        {settings::screenshotHotkey, "customScreenshotHotkey",
         QByteArray(R"({"keyCode":22,"modifierFlags":768})"),
         R"({"keyCode":22,"modifierFlags":768})"},
        {settings::clipboardHotkey, "clipboardScreenshotHotkey", QByteArray("{}"), "{}"},
        {settings::selectAreaHotkey, "selectAreaScreenshotHotkey", QByteArray("{}"), "{}"},
        {settings::textFromAreaHotkey, "copyTextFromAreaHotkey", QByteArray("{}"), "{}"},
        {settings::userLinearPresets, "userLinearPresets", QByteArray("[]"), "[]"},
        {settings::userMeshPresets, "userMeshPresets", QByteArray("[]"), "[]"},
        {settings::annotationStyle, "annotationStyle", QByteArray(R"({"width":6})"),
         R"({"width":6})"},
        // A hand edit leaves text where a writer would have stored bytes.
        {settings::updateEndpoint, "updateEndpoint", QStringLiteral("https://example.org/v1"),
         "https://example.org/v1"},
    };
    {
        QSettings old(path(), QSettings::IniFormat);
        for (const auto& c : cases) {
            old.setValue(QLatin1String(c.storedName), c.old);
        }
    }
    SettingsStore store(path());
    for (const auto& c : cases) {
        EXPECT_EQ(c.key, QLatin1String(c.storedName));
        EXPECT_EQ(store.data(c.key), c.read) << c.storedName;
    }
    // The endpoint is read as a string too, since it is the one entry stored as text.
    EXPECT_EQ(store.string(settings::updateEndpoint), "https://example.org/v1");
}

TEST_F(SettingsKeysTest, ShowHomeOnLoginOnlyAStoredFalseKeepsTheWindowClosed) {
    // Anything but the plain word false leaves the window shown. Neither 0 nor no counts as false,
    // and a byte array holding "false" does not either, so a general conversion to bool would
    // break these cases.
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
        // QSettings keeps keys without a group under [General] in INI files, so the header makes
        // the line readable as a top-level key.
        writeStore(QByteArray("[General]\n") + c.stored);
        // A new store for each case, opened after the file was rewritten, so the value comes from
        // the new content.
        SettingsStore store(path());
        EXPECT_EQ(settings::showHomeOnLogin.read(store), c.shown) << c.stored;
    }
}

TEST_F(SettingsKeysTest, AWriteIsSeenAtOnceByEveryReaderAndPersists) {
    // Two stores are open on the same path before anything is written. The reader must see the
    // change without being reopened.
    SettingsStore writer(path());
    SettingsStore reader(path());
    settings::playSoundOnScreenshot.write(writer, false);
    settings::showHomeOnLogin.write(writer, false);
    EXPECT_FALSE(settings::playSoundOnScreenshot.read(reader));
    EXPECT_FALSE(settings::showHomeOnLogin.read(reader));

    // Both stores are still alive here, so the value must have reached the disk already and not
    // wait for a destructor.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    EXPECT_TRUE(ini.contains("playSoundOnScreenshot=false")) << ini.constData();
    EXPECT_FALSE(ini.contains("closeOnSaveEnabled")) << "defaults are never written";
}

TEST_F(SettingsKeysTest, DataKeysRoundTripAsRawBytes) {
    SettingsStore store(path());
    // The length is given because the bytes contain a NUL, where a constructor without it would
    // stop. The JSON text has 14 characters, and with the NUL and 0xff that makes 16.
    const QByteArray bytes = QByteArray("{\"keyCode\":22}\0\xff", 16);
    store.setData("customScreenshotHotkey", bytes);
    SettingsStore reopened(path());
    EXPECT_EQ(reopened.data("customScreenshotHotkey"), bytes);
    // A missing key gives no value at all, which differs from a key that holds empty data.
    EXPECT_FALSE(reopened.data("absent").has_value());
}

}  // namespace
