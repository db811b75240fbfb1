/*
 * Runs the registry against a real INI file in a temporary directory and a fake hot key service
 * that records calls instead of grabbing keys. Combinations travel from stored JSON through the
 * registry into the service once registerHotkeys is called, and a press travels back by name and
 * comes out as a capture mode when the event loop runs. The fixture gives each test its own
 * directory, store and service, while the application object is shared by the tests. The expected
 * call logs rely on the fake numbering its handles from 1 in registration order.
 */
#include "intake/HotkeyRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/files/SettingsStore.h"
#include "support/LogCapture.h"

using namespace tavelo::intake;
using tavelo::platform::GlobalHotkeyService;
using tavelo::platform::SettingsStore;

namespace {

// These names are the link in both directions: the registry hands them to the service on
// registration, and a press is recognised by comparing against them exactly, case included.
const QString takeAndEdit = QStringLiteral("take-screenshot-and-edit");
const QString copyScreenshot = QStringLiteral("copy-screenshot");
const QString selectArea = QStringLiteral("select-area");
const QString copyText = QStringLiteral("copy-text-from-area");

// Records what is registered; a press is simulated by emitting hotkeyPressed.
class FakeHotkeyService : public GlobalHotkeyService {
public:
    // The defaulted comparison covers key code, flags, name and id. The handle is deliberately not
    // a field, so the same combinations registered again under new handles still compare equal.
    struct Registration {
        quint32 keyCode;
        quint32 modifierFlags;
        QString name;
        quint32 id;
        friend bool operator==(const Registration&, const Registration&) = default;
    };

    Handle registerHotkey(quint32 keyCode, quint32 modifierFlags, const QString& name,
                          quint32 id) override {
        // Handles rise and are not reused: a first round of three gets 1, 2 and 3, a second round
        // 4, 5 and 6. The "unregister 1" lines expected below depend on this.
        const Handle handle = nextHandle++;
        live.emplace(handle, Registration{keyCode, modifierFlags, name, id});
        calls.push_back(QStringLiteral("register %1").arg(name));
        return handle;
    }
    void unregisterHotkey(Handle handle) override {
        // erase returns how many entries it removed, so releasing a handle twice, or one that was
        // never given out, fails the test at this point.
        EXPECT_EQ(live.erase(handle), 1u) << "unknown handle " << handle;
        calls.push_back(QStringLiteral("unregister %1").arg(handle));
    }

    // Walks the map in handle order, which is registration order because handles only grow, and
    // drops the handles so that results can be compared across rounds.
    std::vector<Registration> registered() const {
        std::vector<Registration> result;
        for (const auto& [handle, registration] : live) {
            result.push_back(registration);
        }
        return result;
    }

    Handle nextHandle = 1;
    std::map<Handle, Registration> live;  // by handle, so in registration order
    QStringList calls;
};

// Qt allows one application object at a time, so it is built on the first call and then kept. argc
// and argv are static too because Qt goes on referring to them for as long as the application
// exists.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "HotkeyRegistryTest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

class HotkeyRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        application();
        // A fatal failure in SetUp keeps the test body from running without a usable directory.
        ASSERT_TRUE(dir.isValid());
    }

    QString iniPath() const { return dir.filePath(QStringLiteral("Tavelo.conf")); }

    // The order of these members matters: settings is initialised through iniPath(), which reads
    // dir. Destruction runs backwards, so the store is gone before its directory is deleted.
    QTemporaryDir dir;
    SettingsStore settings{iniPath()};
    FakeHotkeyService service;
};

// The flags are a bit set. 0x300 shows up as Ctrl+Shift in the text checks and as 768 in the
// stored JSON; 0x900 (Ctrl+Alt) and 0x1100 (Ctrl+Super) share the bit 0x100 with it, which is
// Ctrl.
const std::vector<FakeHotkeyService::Registration> defaults{
    {22, 0x300, takeAndEdit, 1}, {26, 0x300, copyScreenshot, 2}, {28, 0x300, selectArea, 3}};

TEST_F(HotkeyRegistryTest, emptyStoreRegistersTheDefaultsInOrder) {
    HotkeyRegistry registry(settings, service);
    EXPECT_TRUE(service.live.empty()) << "nothing is registered before registerHotkeys";

    registry.registerHotkeys();
    EXPECT_EQ(service.registered(), defaults);
    EXPECT_EQ(service.calls, QStringList({"register take-screenshot-and-edit",
                                          "register copy-screenshot", "register select-area"}));
    EXPECT_EQ(hotkeyText(registry.hotkeyConfig()), QStringLiteral("Ctrl+Shift+6"));
    EXPECT_EQ(hotkeyText(registry.clipboardHotkeyConfig()), QStringLiteral("Ctrl+Shift+7"));
    EXPECT_EQ(hotkeyText(registry.selectHotkeyConfig()), QStringLiteral("Ctrl+Shift+8"));
    EXPECT_FALSE(settings.contains(QStringLiteral("customScreenshotHotkey")))
        << "defaults are not written";
}

TEST_F(HotkeyRegistryTest, registeringAgainUnregistersAllThreeFirst) {
    HotkeyRegistry registry(settings, service);
    registry.registerHotkeys();
    service.calls.clear();
    registry.registerHotkeys();
    EXPECT_EQ(service.calls, QStringList({"unregister 1", "unregister 2", "unregister 3",
                                          "register take-screenshot-and-edit",
                                          "register copy-screenshot", "register select-area"}));
    // The handles are now 4, 5 and 6, yet this still equals the defaults because a Registration
    // does not carry its handle.
    EXPECT_EQ(service.registered(), defaults);
}

TEST_F(HotkeyRegistryTest, eachUpdateStoresItsCombinationAndReRegistersAllThree) {
    HotkeyRegistry registry(settings, service);
    registry.registerHotkeys();
    std::vector<std::vector<FakeHotkeyService::Registration>> seenOnChange;
    // The lambda runs synchronously inside the signal and copies what is live at that moment,
    // which is how the test can tell that the announcement comes after the new registration and
    // not before.
    QObject::connect(&registry, &HotkeyRegistry::hotkeysChanged,
                     [&] { seenOnChange.push_back(service.registered()); });

    service.calls.clear();
    registry.updateClipboardHotkey(49, 0);  // a bare key is allowed
    EXPECT_EQ(service.calls, QStringList({"unregister 1", "unregister 2", "unregister 3",
                                          "register take-screenshot-and-edit",
                                          "register copy-screenshot", "register select-area"}));
    // Key code 0 is a real key, the A in "Ctrl+Super+A" below, so zero cannot be used to mean that
    // no key is set.
    registry.updateSelectAreaHotkey(0, 0x1100);
    registry.updateScreenshotHotkey(18, 0x800);

    // The rows stand in id order, not in the order of the updates, because every update registers
    // the whole set again from the first to the last.
    const std::vector<FakeHotkeyService::Registration> expected{
        {18, 0x800, takeAndEdit, 1}, {49, 0, copyScreenshot, 2}, {0, 0x1100, selectArea, 3}};
    EXPECT_EQ(service.registered(), expected);
    ASSERT_EQ(seenOnChange.size(), 3u) << "one announcement per update, after registering";
    EXPECT_EQ(seenOnChange[0][1], (FakeHotkeyService::Registration{49, 0, copyScreenshot, 2}));
    EXPECT_EQ(seenOnChange[2], expected);
    EXPECT_EQ(hotkeyText(registry.selectHotkeyConfig()), QStringLiteral("Ctrl+Super+A"));

    // Compared byte for byte, so the key order and the absence of spaces belong to the stored
    // format.
    EXPECT_EQ(settings.data(QStringLiteral("clipboardScreenshotHotkey")),
              QByteArray(R"({"keyCode":49,"modifierFlags":0})"));
    // A second process reading the same file sees the stored combinations.
    SettingsStore otherStore(iniPath());
    FakeHotkeyService otherService;
    HotkeyRegistry other(otherStore, otherService);
    other.registerHotkeys();
    EXPECT_EQ(otherService.registered(), expected);
}

TEST_F(HotkeyRegistryTest, resetToDefaultsStoresAndAppliesEachDefault) {
    // The store starts with one valid custom value, one that cannot be decoded and two keys
    // missing, so the reset has to write over or create each of them.
    settings.setData(QStringLiteral("customScreenshotHotkey"), HotkeyConfig{1, 0}.encoded());
    settings.setData(QStringLiteral("selectAreaScreenshotHotkey"), "not JSON");
    HotkeyRegistry registry(settings, service);
    registry.registerHotkeys();
    int changes = 0;
    QObject::connect(&registry, &HotkeyRegistry::hotkeysChanged, [&] { ++changes; });

    registry.resetToDefaults();
    // One announcement for each of the four stored combinations, the text capture included
    // although it ends up unregistered.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(service.registered(), defaults);
    EXPECT_EQ(settings.data(QStringLiteral("customScreenshotHotkey")),
              QByteArray(R"({"keyCode":22,"modifierFlags":768})"));
    EXPECT_EQ(settings.data(QStringLiteral("clipboardScreenshotHotkey")),
              QByteArray(R"({"keyCode":26,"modifierFlags":768})"));
    EXPECT_EQ(settings.data(QStringLiteral("selectAreaScreenshotHotkey")),
              QByteArray(R"({"keyCode":28,"modifierFlags":768})"));
    // The text capture is stored as not set, and not registered.
    EXPECT_EQ(settings.data(QStringLiteral("copyTextFromAreaHotkey")),
              QByteArray(R"({"keyCode":65535,"modifierFlags":0})"));
}

TEST_F(HotkeyRegistryTest, theTextCaptureRegistersOnceSetAndFiresItsMode) {
    HotkeyRegistry registry(settings, service);
    registry.registerHotkeys();
    EXPECT_EQ(service.registered(), defaults) << "not set: not registered";
    EXPECT_FALSE(registry.config(HotkeyType::textFromArea).isAssigned());

    registry.updateHotkey(HotkeyType::textFromArea, 17, 0x900);  // Ctrl+Alt+T
    std::vector<FakeHotkeyService::Registration> withText = defaults;
    // The text capture has id 4 and registers after the other three, so it is appended to the
    // defaults.
    withText.push_back({17, 0x900, copyText, 4});
    EXPECT_EQ(service.registered(), withText);
    std::vector<CaptureMode> requested;
    QObject::connect(&registry, &HotkeyRegistry::captureRequested,
                     [&](CaptureMode mode) { requested.push_back(mode); });
    EXPECT_TRUE(registry.hotKeyEventHandler(copyText));
    // The handler only queues the request; without this pass of the event loop the list would
    // still be empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(requested, std::vector<CaptureMode>{CaptureMode::textFromArea});

    registry.updateHotkey(HotkeyType::textFromArea, HotkeyConfig::unassignedKeyCode, 0);
    EXPECT_EQ(service.registered(), defaults) << "cleared: unregistered";
}

TEST_F(HotkeyRegistryTest, undecodableStoredValuesFallBackToTheirDefaultAndStayStored) {
    // 4294967296 is 2 to the power of 32, one more than a quint32 can hold. The bytes that are not
    // JSON contain a NUL, so their length of 9 is given explicitly; otherwise the array would end
    // at the NUL.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"missing modifierFlags", R"({"keyCode":1})"},
        {"out of range", R"({"keyCode":1,"modifierFlags":4294967296})"},
        {"not JSON", QByteArray("\xff\x00garbage", 9)},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setData(QStringLiteral("customScreenshotHotkey"), c.bytes);
        // A valid neighbour (256 is 0x100) shows that one unreadable value makes only its own
        // combination fall back.
        settings.setData(QStringLiteral("clipboardScreenshotHotkey"),
                         R"({"keyCode":1,"modifierFlags":256})");
        // Declared before the registry, so it is destroyed after it; the registry's destructor
        // still unregisters through this service.
        FakeHotkeyService fresh;
        HotkeyRegistry registry(settings, fresh);
        tavelo::test::LogCapture log;
        registry.registerHotkeys();
        EXPECT_EQ(log.lines(),
                  QStringList{"⚠️ The stored hot key customScreenshotHotkey cannot be "
                              "read; using the default"});
        const std::vector<FakeHotkeyService::Registration> expected{
            {22, 0x300, takeAndEdit, 1}, {1, 0x100, copyScreenshot, 2}, {28, 0x300, selectArea, 3}};
        EXPECT_EQ(fresh.registered(), expected);
        EXPECT_EQ(registry.hotkeyConfig(), (HotkeyConfig{22, 0x300}));
        // Reads through a second store on the same file, so this checks what the file holds and
        // not just what the first store remembers.
        EXPECT_EQ(SettingsStore(iniPath()).data(QStringLiteral("customScreenshotHotkey")), c.bytes);
    }
    // A value of another kind (INI has no types) is absent too.
    QSettings(iniPath(), QSettings::IniFormat).setValue("selectAreaScreenshotHotkey", 7);
    HotkeyRegistry registry(settings, service);
    registry.registerHotkeys();
    EXPECT_EQ(registry.selectHotkeyConfig(), (HotkeyConfig{28, 0x300}));
}

TEST_F(HotkeyRegistryTest, aPressQueuesItsCaptureModeByTheName) {
    HotkeyRegistry registry(settings, service);
    registry.registerHotkeys();
    std::vector<CaptureMode> requested;
    QObject::connect(&registry, &HotkeyRegistry::captureRequested,
                     [&](CaptureMode mode) { requested.push_back(mode); });

    // Presses arrive by two routes, a direct call and the service's signal, and both must lead to
    // the same queue. The return value tells whether the name was recognised.
    EXPECT_TRUE(registry.hotKeyEventHandler(copyScreenshot));
    emit service.hotkeyPressed(selectArea, 99);  // the number is never examined
    emit service.hotkeyPressed(takeAndEdit, 1);
    // Near misses: the last letter missing, other capitals, and no name at all. None of them may
    // match or queue anything.
    EXPECT_FALSE(registry.hotKeyEventHandler(QStringLiteral("take-screenshot-and-edi")));
    EXPECT_FALSE(registry.hotKeyEventHandler(QStringLiteral("Copy-Screenshot")));
    EXPECT_FALSE(registry.hotKeyEventHandler(QString()));
    EXPECT_TRUE(requested.empty()) << "nothing is captured inside the press handler";

    QCoreApplication::processEvents();
    // Three requests for three recognised presses, in the order they were pressed.
    EXPECT_EQ(requested, (std::vector<CaptureMode>{CaptureMode::clipboard, CaptureMode::selectArea,
                                                   CaptureMode::editScreen}));
}

TEST_F(HotkeyRegistryTest, destructionUnregistersWhatIsRegistered) {
    { HotkeyRegistry registry(settings, service); }
    // A registry that never registered has nothing to release, so its destructor must not call the
    // service.
    EXPECT_TRUE(service.calls.isEmpty());
    {
        HotkeyRegistry registry(settings, service);
        registry.registerHotkeys();
    }
    EXPECT_TRUE(service.live.empty());
    // mid(3) skips the three register lines and leaves what the destructor did.
    EXPECT_EQ(service.calls.mid(3), QStringList({"unregister 1", "unregister 2", "unregister 3"}));
}

}  // namespace
