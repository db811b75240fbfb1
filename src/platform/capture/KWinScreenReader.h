#pragma once

#include <optional>

#include <QDBusConnection>
#include <QVariantMap>

#include "platform/capture/ScreenReader.h"

namespace tavelo::platform {

// KDE Plasma: reads each screen through KWin's ScreenShot2 interface, the pixels written raw
// into a pipe: no pointer, no file, no dialog. KWin answers only processes whose executable an
// installed desktop entry grants the interface (X-KDE-DBUS-Restricted-Interfaces); elsewhere a
// read fails and the next reader takes that capture.
class KWinScreenReader : public ScreenReader {
public:
    static constexpr const char* serviceName = "org.kde.KWin.ScreenShot2";

    explicit KWinScreenReader(const QDBusConnection& bus);

    // Whether KWin offers the interface on this bus at all.
    static bool isOffered(const QDBusConnection& bus);

    QImage readPrimaryScreen() override;
    std::vector<ScreenPixels> readScreens() override;
    QString name() const override { return QStringLiteral("kwin"); }

    // The picture KWin describes in `results` (type, width, height, stride, format) from the raw
    // bytes it wrote; null when they do not fit together.
    static QImage decode(const QVariantMap& results, const QByteArray& pixels);

private:
    // One screen by its output name; null on any failure (logged once per kind).
    QImage readScreen(const QString& output);

    QDBusConnection bus_;
    QString lastError_;
};

}  // namespace tavelo::platform
