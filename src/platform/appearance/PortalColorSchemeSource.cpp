#include "platform/appearance/PortalColorSchemeSource.h"

#include <optional>

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>

#include "platform/LogLine.h"
#include "platform/portal/PortalNames.h"

namespace tavelo::platform {

namespace {

// Start-up waits for this answer at most: a portal that is slower than this is treated as
// absent rather than keep the first window from showing.
constexpr int readTimeoutMs = 2000;

// The portal wraps the value in variants: ReadOne once, Read twice (older portals).
QVariant unwrapped(QVariant value) {
    while (value.typeId() == qMetaTypeId<QDBusVariant>()) {
        value = qvariant_cast<QDBusVariant>(value).variant();
    }
    return value;
}

struct ReadAnswer {
    std::optional<QVariant> value;  // absent: the call failed
    QString errorName;
};

ReadAnswer read(const QDBusConnection& bus, const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        portal::service, portal::objectPath, PortalColorSchemeSource::settingsInterface, method);
    call << PortalColorSchemeSource::appearanceNamespace << PortalColorSchemeSource::colorSchemeKey;
    const QDBusMessage reply = bus.call(call, QDBus::Block, readTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {std::nullopt, reply.errorName()};
    }
    return {unwrapped(reply.arguments().constFirst()), {}};
}

bool isMissingMethod(const QString& errorName) {
    return errorName == QDBusError::errorString(QDBusError::UnknownMethod) ||
           errorName == QDBusError::errorString(QDBusError::UnknownInterface);
}

}  // namespace

std::unique_ptr<PortalColorSchemeSource> PortalColorSchemeSource::forBus(
    const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return nullptr;
    }
    ReadAnswer answer = read(bus, QStringLiteral("ReadOne"));
    if (!answer.value && isMissingMethod(answer.errorName)) {
        answer = read(bus, QStringLiteral("Read"));
    }
    ColorScheme scheme = ColorScheme::noPreference;
    if (answer.value) {
        scheme = colorSchemeFromPortalValue(*answer.value);
    } else if (answer.errorName != u"org.freedesktop.portal.Error.NotFound") {
        // No portal, or one without the Settings interface: nothing will ever be heard.
        return nullptr;
    }
    // A portal that knows no such key still announces it once the desktop sets one.
    std::unique_ptr<PortalColorSchemeSource> source(new PortalColorSchemeSource(bus, scheme));
    const bool subscribed = source->bus_.connect(
        portal::service, portal::objectPath, settingsInterface, QStringLiteral("SettingChanged"),
        source.get(), SLOT(settingChanged(QDBusMessage)));
    if (!subscribed) {
        logLine(QStringLiteral("⚠️ The desktop's colour scheme is read once: ") +
                source->bus_.lastError().message());
    }
    return source;
}

PortalColorSchemeSource::PortalColorSchemeSource(const QDBusConnection& bus, ColorScheme scheme)
    : bus_(bus), scheme_(scheme) {}

void PortalColorSchemeSource::settingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3 || arguments.at(0).toString() != appearanceNamespace ||
        arguments.at(1).toString() != colorSchemeKey) {
        return;
    }
    const ColorScheme scheme = colorSchemeFromPortalValue(unwrapped(arguments.at(2)));
    if (scheme == scheme_) {
        return;
    }
    scheme_ = scheme;
    emit colorSchemeChanged(scheme);
}

}  // namespace tavelo::platform
