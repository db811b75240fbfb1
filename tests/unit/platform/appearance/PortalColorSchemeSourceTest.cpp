// The desktop's colour scheme through the Settings portal over a real D-Bus (a bus daemon of the
// test's own), with a stand-in portal that answers ReadOne, or only Read as portals before
// version 2 of the interface do, and sends SettingChanged.
#include "platform/appearance/PortalColorSchemeSource.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include "platform/PlatformLoader.h"
#include "platform/appearance/NullColorSchemeSource.h"
#include "support/ApplicationEnvironment.h"
#include "support/PortalStandIn.h"
#include "support/PrivateBusSuite.h"

namespace tavelo::platform {
namespace {

class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    struct Behaviour {
        bool hasReadOne = true;          // false: a portal older than ReadOne
        std::optional<QVariant> scheme;  // absent: the desktop has no such setting
    };
    void setBehaviour(Behaviour behaviour) {
        std::lock_guard lock(mutex_);
        behaviour_ = std::move(behaviour);
    }

public slots:
    QDBusVariant ReadOne(const QString& nameSpace, const QString& key) {
        const Behaviour behaviour = current();
        if (!behaviour.hasReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
            return {};
        }
        return answer(behaviour, nameSpace, key).value_or(QDBusVariant());
    }
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        // The old form: the value in a variant in a variant.
        const std::optional<QDBusVariant> value = answer(current(), nameSpace, key);
        return value ? QDBusVariant(QVariant::fromValue(*value)) : QDBusVariant();
    }

private:
    Behaviour current() {
        std::lock_guard lock(mutex_);
        return behaviour_;
    }
    std::optional<QDBusVariant> answer(const Behaviour& behaviour, const QString& nameSpace,
                                       const QString& key) {
        if (nameSpace != u"org.freedesktop.appearance" || key != u"color-scheme" ||
            !behaviour.scheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return std::nullopt;
        }
        return QDBusVariant(*behaviour.scheme);
    }

    std::mutex mutex_;
    Behaviour behaviour_;
};

void announce(const QString& nameSpace, const QString& key, const QVariant& value) {
    QDBusMessage changed = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    changed << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
    ASSERT_TRUE(test::PortalStandIn::send(changed));
}

class PortalColorSchemeSourceTest
    : public test::PrivateBusSuite<PortalColorSchemeSourceTest, QCoreApplication> {
public:
    static constexpr char name[] = "PortalColorSchemeSourceTest";

protected:
    void startPortal(FakeSettingsPortal::Behaviour behaviour) {
        portal = new FakeSettingsPortal;
        portal->setBehaviour(std::move(behaviour));
        ASSERT_TRUE(standIn.start(portal, QDBusConnection::ExportAllSlots));
    }

    test::PortalStandIn standIn;
    FakeSettingsPortal* portal = nullptr;  // owned by standIn
};

TEST_F(PortalColorSchemeSourceTest, readsTheSchemeFromNewAndOldPortals) {
    const struct {
        const char* name;
        FakeSettingsPortal::Behaviour portal;
        ColorScheme expected;
    } cases[] = {
        {"ReadOne, prefer dark", {true, QVariant(1u)}, ColorScheme::dark},
        {"ReadOne, prefer light", {true, QVariant(2u)}, ColorScheme::light},
        {"ReadOne, no preference", {true, QVariant(0u)}, ColorScheme::noPreference},
        {"Read only, prefer dark", {false, QVariant(1u)}, ColorScheme::dark},
        {"Read only, prefer light", {false, QVariant(2u)}, ColorScheme::light},
        // A value a later portal may add, or one of the wrong type, is no preference.
        {"unknown number", {true, QVariant(7u)}, ColorScheme::noPreference},
        {"text instead of a number",
         {true, QVariant(QStringLiteral("dark"))},
         ColorScheme::noPreference},
        {"a desktop without the setting", {true, std::nullopt}, ColorScheme::noPreference},
    };
    // One portal for all: it stays on the bus as a desktop's does, and only its answers change.
    startPortal({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portal->setBehaviour(c.portal);
        const auto source = PortalColorSchemeSource::forBus(QDBusConnection::sessionBus());
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->colorScheme(), c.expected);
    }
}

TEST_F(PortalColorSchemeSourceTest, followsTheDesktopLiveAndIgnoresOtherSettings) {
    startPortal({true, QVariant(2u)});
    const auto source = PortalColorSchemeSource::forBus(QDBusConnection::sessionBus());
    ASSERT_NE(source, nullptr);
    QSignalSpy changes(source.get(), &ColorSchemeSource::colorSchemeChanged);

    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
             QVariant(1u));
    ASSERT_TRUE(test::processEventsUntil([&] { return changes.count() == 1; }));
    EXPECT_EQ(source->colorScheme(), ColorScheme::dark);
    EXPECT_EQ(changes.at(0).at(0).value<ColorScheme>(), ColorScheme::dark);

    // Other keys and namespaces, and the same scheme again, change nothing. The last signal
    // shows that all before it were handled.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"),
             QVariant(2u));
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"),
             QVariant(QStringLiteral("prefer-light")));
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
             QVariant(1u));
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
             QVariant(0u));
    ASSERT_TRUE(test::processEventsUntil([&] { return changes.count() == 2; }));
    EXPECT_EQ(source->colorScheme(), ColorScheme::noPreference);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(PortalColorSchemeSourceTest, withoutAPortalTheLoaderFallsBackToNoPreference) {
    // Nothing owns the portal's name on this bus: the call fails at once.
    EXPECT_EQ(PortalColorSchemeSource::forBus(QDBusConnection::sessionBus()), nullptr);
    const std::unique_ptr<ColorSchemeSource> source = PlatformLoader::createColorSchemeSource();
    ASSERT_NE(source, nullptr);
    EXPECT_NE(dynamic_cast<NullColorSchemeSource*>(source.get()), nullptr);
    EXPECT_EQ(source->colorScheme(), ColorScheme::noPreference);
}

}  // namespace
}  // namespace tavelo::platform

#include "PortalColorSchemeSourceTest.moc"
