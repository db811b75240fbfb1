// GNOME custom shortcuts through GSettings' memory backend, with GNOME's installed schemas: what
// gsettings and GNOME Settings would read is what the test reads.
#include <gio/gio.h>

#include "platform/hotkeys/GnomeCustomShortcutService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "platform/hotkeys/ModifierBits.h"

namespace tavelo::platform {
namespace {

const QString takeAndEdit = QStringLiteral("take-screenshot-and-edit");
const QString copyScreenshot = QStringLiteral("copy-screenshot");
// commandModifier is the one written as Ctrl, while controlModifier becomes Super; the accelerator
// test below shows both.
constexpr quint32 ctrlShift = commandModifier | shiftModifier;
constexpr const char* userEntry =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/";

// A fresh GSettings object reads what is stored, independent of anything the service holds. The
// returned array ends with a null pointer and belongs to the caller, as does the object, so both
// are released here.
QStringList listed() {
    GSettings* list = g_settings_new(GnomeCustomShortcutService::listSchema);
    gchar** values = g_settings_get_strv(list, "custom-keybindings");
    QStringList paths;
    for (gchar** value = values; *value; ++value) {
        paths << QString::fromUtf8(*value);
    }
    g_strfreev(values);
    g_object_unref(list);
    return paths;
}

void setListed(const QStringList& paths) {
    GSettings* list = g_settings_new(GnomeCustomShortcutService::listSchema);
    // Owns the encoded bytes while GSettings reads them. The list of pointers is built in a second
    // pass, once nothing more is added here.
    std::vector<QByteArray> utf8;
    for (const QString& path : paths) {
        utf8.push_back(path.toUtf8());
    }
    std::vector<const gchar*> values;
    for (const QByteArray& path : utf8) {
        values.push_back(path.constData());
    }
    // g_settings_set_strv finds the end of the array by this null pointer, so without it the call
    // would read past the last path.
    values.push_back(nullptr);
    g_settings_set_strv(list, "custom-keybindings", values.data());
    g_object_unref(list);
}

// Entries share one schema that has no fixed path, so the path picks the entry. The string belongs
// to the caller and is copied into a QString before it is freed.
QString entryValue(const QString& path, const char* key) {
    GSettings* entry = g_settings_new_with_path(GnomeCustomShortcutService::entrySchema,
                                                path.toUtf8().constData());
    gchar* value = g_settings_get_string(entry, key);
    const QString text = QString::fromUtf8(value);
    g_free(value);
    g_object_unref(entry);
    return text;
}

// Writes through an object of its own, as another program would, so a running service learns of it
// by change notification.
void setEntryValue(const QString& path, const char* key, const QString& value) {
    GSettings* entry = g_settings_new_with_path(GnomeCustomShortcutService::entrySchema,
                                                path.toUtf8().constData());
    g_settings_set_string(entry, key, value.toUtf8().constData());
    g_object_unref(entry);
}

class GnomeCustomShortcutServiceTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // GSettings picks its default backend once per process, at first use, so this has to be
        // set before any GSettings object exists. The memory backend also keeps the tests away
        // from the shortcuts of whoever runs them.
        qputenv("GSETTINGS_BACKEND", "memory");
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps references to its arguments, and this one lives until the
            // process ends, hence the static storage.
            static int argc = 1;
            static char name[] = "GnomeCustomShortcutServiceTest";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);  // for the service's queued announcements
        }
    }
    void SetUp() override {
        // This must come before any settings access, because g_settings_new aborts the whole
        // process when the schema is not installed.
        if (!GnomeCustomShortcutService::isOffered()) {
            GTEST_SKIP() << "GNOME's media-keys schemas are not installed";
        }
        // The memory backend lives as long as the process: each case starts with one entry of
        // the user's own.
        setListed({QString::fromLatin1(userEntry)});
        setEntryValue(QString::fromLatin1(userEntry), "binding", QStringLiteral("<Super>t"));
        // The list no longer names these entries, but their values stay in the backend. An old
        // binding would be taken for the user's choice at the next registration, so it is emptied.
        for (const QString& name : {takeAndEdit, copyScreenshot}) {
            setEntryValue(GnomeCustomShortcutService::entryPath(name), "binding", QString());
        }
    }
    // Lets GSettings deliver its change notifications.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            g_main_context_iteration(nullptr, FALSE);
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(GnomeCustomShortcutServiceTest, NeedsTheUsersConsentBeforeWritingAnything) {
    GnomeCustomShortcutService service(QStringLiteral("/usr/bin/tavelo"));
    // Registering a key does not write to the desktop's settings by itself; it leaves the status
    // asking for setup.
    service.registerHotkey(22, ctrlShift, takeAndEdit, 1);
    const HotkeyStatus status = service.status(takeAndEdit);
    EXPECT_EQ(status.state, HotkeyState::needsSetup);
    EXPECT_EQ(status.remedy, HotkeyRemedy::setUpInDesktop);
    EXPECT_EQ(listed(), QStringList{QString::fromLatin1(userEntry)});
    // A remedy that is not ours changes nothing either.
    service.applyRemedy(HotkeyRemedy::openDesktopSettings);
    EXPECT_EQ(listed(), QStringList{QString::fromLatin1(userEntry)});
}

TEST_F(GnomeCustomShortcutServiceTest, SettingUpAddsOneEntryPerKeyAndKeepsTheUsersOwn) {
    // The path has a space and an apostrophe on purpose. The command puts it in single quotes, and
    // as an apostrophe cannot stand inside those, it becomes '\'': close the quotes, add an
    // escaped one, open them again.
    GnomeCustomShortcutService service(QStringLiteral("/opt/My Apps/tavelo's build/tavelo"));
    service.describeHotkey(takeAndEdit, QStringLiteral("Take Screenshot and Edit"));
    service.registerHotkey(22, ctrlShift, takeAndEdit, 1);
    service.registerHotkey(26, ctrlShift, copyScreenshot, 2);
    // The spy starts after the registrations, so it counts the announcements from setting up and
    // not the earlier ones.
    QSignalSpy changed(&service, &GlobalHotkeyService::statusChanged);
    service.applyRemedy(HotkeyRemedy::setUpInDesktop);
    service.applyRemedy(HotkeyRemedy::setUpInDesktop);  // twice: never a duplicate

    const QString edit = GnomeCustomShortcutService::entryPath(takeAndEdit);
    const QString copy = GnomeCustomShortcutService::entryPath(copyScreenshot);
    // The order is part of the check: the user's entry stays first and ours follow in order of
    // registration.
    EXPECT_EQ(listed(), (QStringList{QString::fromLatin1(userEntry), edit, copy}));
    const struct {
        QString path;
        const char* key;
        QString value;
    } cases[] = {
        {edit, "binding", QStringLiteral("<Control><Shift>6")},
        {copy, "binding", QStringLiteral("<Control><Shift>7")},
        // One shell word however odd the path: GNOME splits the command as a shell does.
        {edit, "command", QStringLiteral("'/opt/My Apps/tavelo'\\''s build/tavelo' capture edit")},
        {copy, "command",
         QStringLiteral("'/opt/My Apps/tavelo'\\''s build/tavelo' capture clipboard")},
        {edit, "name", QStringLiteral("Tavelo: Take Screenshot and Edit")},
        {QString::fromLatin1(userEntry), "binding", QStringLiteral("<Super>t")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entryValue(c.path, c.key), c.value) << c.path.toStdString() << " " << c.key;
    }
    for (const QString& name : {takeAndEdit, copyScreenshot}) {
        EXPECT_EQ(service.status(name),
                  (HotkeyStatus{HotkeyState::working, HotkeyRemedy::none, {}}));
    }
    // At least one announcement for each of the two keys; the service may send more, so no exact
    // count is demanded.
    EXPECT_GE(changed.count(), 2);
}

// Once set up, GNOME's entry is the truth: a key changed in GNOME Settings is what the home
// window shows (and survives our next start); a key recorded in Tavelo updates the entry.
TEST_F(GnomeCustomShortcutServiceTest, FollowsChangesOnEitherSide) {
    // The inner scope is the first run of the program and nextStart the second. What joins them is
    // the entry left in the memory backend, just as GNOME's settings would outlive a real restart.
    const QString edit = GnomeCustomShortcutService::entryPath(takeAndEdit);
    {
        GnomeCustomShortcutService service(QStringLiteral("/usr/bin/tavelo"));
        service.registerHotkey(22, ctrlShift, takeAndEdit, 1);
        service.applyRemedy(HotkeyRemedy::setUpInDesktop);
        QSignalSpy changed(&service, &GlobalHotkeyService::statusChanged);

        setEntryValue(edit, "binding", QStringLiteral("<Alt><Super>p"));  // GNOME Settings
        // The service hears of the outside write through a notification, so its status may still
        // be the old one until the loops have run.
        settle();
        EXPECT_GE(changed.count(), 1);
        EXPECT_EQ(service.status(takeAndEdit).boundTrigger, QStringLiteral("Alt+Super+P"));

        setEntryValue(edit, "binding", QString());  // cleared there
        settle();
        // An empty binding means the key no longer works, so the service asks for setup again
        // although its entry is still listed.
        EXPECT_EQ(service.status(takeAndEdit).state, HotkeyState::needsSetup);
        // Put back so that the next start finds a binding that differs from the key it registers.
        setEntryValue(edit, "binding", QStringLiteral("<Alt><Super>p"));
    }
    GnomeCustomShortcutService nextStart(QStringLiteral("/usr/bin/tavelo"));
    // The first registration after a start gives way to the binding already in the entry:
    // Ctrl+Shift+6 is asked for, and <Alt><Super>p stays.
    nextStart.registerHotkey(22, ctrlShift, takeAndEdit, 1);
    EXPECT_EQ(entryValue(edit, "binding"), QStringLiteral("<Alt><Super>p"));
    // Recorded in Tavelo: the registry registers all keys again with the new one.
    nextStart.registerHotkey(18, commandModifier | optionModifier, takeAndEdit, 1);
    // The second registration in the same run carries a different key, so it overwrites the entry.
    // Key code 18 is written as 1 and the two modifiers as <Control><Alt>.
    EXPECT_EQ(entryValue(edit, "binding"), QStringLiteral("<Control><Alt>1"));
    EXPECT_EQ(nextStart.status(takeAndEdit).state, HotkeyState::working);
}

TEST(GnomeAccelerators, AreWrittenAndReadAsGnomeAndUsersWriteThem) {
    EXPECT_EQ(GnomeCustomShortcutService::accelerator(22, ctrlShift),
              QStringLiteral("<Control><Shift>6"));
    // Modifiers come out in a fixed order, Alt before Super, whatever the order in the expression.
    EXPECT_EQ(GnomeCustomShortcutService::accelerator(22, controlModifier | optionModifier),
              QStringLiteral("<Alt><Super>6"));
    // A key code without a known key gives an empty accelerator, not one made of modifiers alone.
    EXPECT_TRUE(GnomeCustomShortcutService::accelerator(0xFFFF, ctrlShift).isEmpty());
    // <Primary> is another spelling of Ctrl and must read the same. An unknown modifier, an empty
    // text or modifiers without a key make the whole text unreadable, so the result is empty and
    // not a partial name.
    const struct {
        const char* accelerator;
        const char* readable;
    } cases[] = {
        {"<Control><Shift>6", "Ctrl+Shift+6"},
        {"<Primary><Alt>Print", "Ctrl+Alt+Print"},
        {"<Super>t", "Super+T"},
        {"Print", "Print"},
        {"<Bogus>x", ""},
        {"", ""},
        {"<Control>", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GnomeCustomShortcutService::readable(QString::fromLatin1(c.accelerator)),
                  QString::fromLatin1(c.readable))
            << c.accelerator;
    }
}

TEST(GnomeCustomShortcuts, AreOfferedOnlyInAGnomeSession) {
    // The fixture's tests need the desktop set in SetUpTestSuite, so the value is put back at the
    // end.
    const QByteArray before = qgetenv("XDG_CURRENT_DESKTOP");
    const struct {
        const char* desktop;
        bool gnome;
    } cases[] = {
        {"GNOME", true}, {"ubuntu:GNOME", true}, {"KDE", false}, {"sway", false}, {"", false}};
    for (const auto& c : cases) {
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        // Without the schemas isOffered() is false even under GNOME, which says nothing about the
        // desktop check. The first row is a GNOME one, so the skip comes before the other rows are
        // judged.
        if (c.gnome && !GnomeCustomShortcutService::isOffered()) {
            GTEST_SKIP() << "GNOME's media-keys schemas are not installed";
        }
        EXPECT_EQ(GnomeCustomShortcutService::isOffered(), c.gnome) << c.desktop;
    }
    qputenv("XDG_CURRENT_DESKTOP", before);
}

}  // namespace
}  // namespace tavelo::platform
