/*
 * Picks the screenshot tool for a session and builds the command lines. The two public functions
 * try candidates in a fixed order and return the first one found, or null. command() looks a
 * program up and pairs it with one of the argument builders, which turn a region and an output
 * path into that program's options. Where a builder limits the shot to the primary screen,
 * primaryScreenInDevicePixels() supplies the rectangle.
 */
#include "platform/capture/ScreenCaptureTool.h"

#include <cmath>
#include <optional>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "platform/capture/CommandCaptureTool.h"
#include "platform/capture/GrimCaptureTool.h"
#include "platform/capture/PortalScreenshotTool.h"
#include "platform/process/ExecutableSearch.h"

namespace tavelo::platform {

namespace {

using Region = ScreenCaptureTool::Region;

// The primary screen in X's device pixels. Qt keeps a screen's top-left corner at its native
// position and scales only its size.
std::optional<QRect> primaryScreenInDevicePixels() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return std::nullopt;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return std::nullopt;
    }
    const QRect logical = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    // Fractional ratios need the rounding: 1707x960 at 1.5 is 2560.5x1440 and becomes 2561x1440.
    return QRect(logical.topLeft(), QSize(int(std::lround(logical.width() * ratio)),
                                          int(std::lround(logical.height() * ratio))));
}

// Writes width, height, x and y in X's geometry form: 1920x1080 at (1280, 0) gives
// "1920x1080+1280+0".
QString xGeometry(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QStringList maimArguments(Region region, const QString& path) {
    // -u leaves the pointer out, as a screenshot program is expected to.
    if (region == Region::interactiveArea) {
        return {QStringLiteral("-u"), QStringLiteral("-s"), path};
    }
    // Without a GUI application or a primary screen no geometry is passed, and maim takes the
    // whole desktop.
    if (const auto screen = primaryScreenInDevicePixels()) {
        return {QStringLiteral("-u"), QStringLiteral("-g"), xGeometry(*screen), path};
    }
    return {QStringLiteral("-u"), path};
}

QStringList scrotArguments(Region region, const QString& path) {
    if (region == Region::interactiveArea) {
        return {QStringLiteral("-s"), path};
    }
    if (const auto r = primaryScreenInDevicePixels()) {
        // scrot wants the position before the size, unlike xGeometry(): "1280,0,1920,1080".
        return {
            QStringLiteral("-a"),
            QStringLiteral("%1,%2,%3,%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height()),
            path};
    }
    return {path};
}

QStringList gnomeScreenshotArguments(Region region, const QString& path) {
    if (region == Region::interactiveArea) {
        return {QStringLiteral("-a"), QStringLiteral("-f"), path};
    }
    return {QStringLiteral("-f"), path};
}

QStringList spectacleArguments(Region region, const QString& path) {
    // -b: no window of its own, -n: no notification.
    return {QStringLiteral("-b"), QStringLiteral("-n"),
            region == Region::interactiveArea ? QStringLiteral("-r") : QStringLiteral("-f"),
            QStringLiteral("-o"), path};
}

QStringList importArguments(Region region, const QString& path) {
    // -silent: import otherwise rings the bell when it is done.
    if (region == Region::interactiveArea) {
        // With no -window option, import lets the user pick the area with the pointer.
        return {QStringLiteral("-silent"), path};
    }
    // The root window spans all monitors of the X screen, so the crop below cuts it down to the
    // primary one; without a known rectangle the whole root window is kept.
    QStringList arguments{QStringLiteral("-silent"), QStringLiteral("-window"),
                          QStringLiteral("root")};
    if (const auto screen = primaryScreenInDevicePixels()) {
        // +repage drops the crop offset, which PNG would otherwise keep as a page offset.
        arguments << QStringLiteral("-crop") << xGeometry(*screen) << QStringLiteral("+repage");
    }
    return arguments << path;
}

std::unique_ptr<ScreenCaptureTool> command(const QString& name,
                                           CommandCaptureTool::ArgumentBuilder arguments) {
    const QString program = ExecutableSearch::find(name);
    // Null lets the callers' chains move on to the next candidate.
    if (program.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<CommandCaptureTool>(name, program, std::move(arguments));
}

}  // namespace

std::unique_ptr<ScreenCaptureTool> ScreenCaptureTool::firstInstalledForWayland() {
    // This check is a blocking D-Bus call rather than a file lookup, so it can hold the caller for
    // up to 5 seconds.
    if (PortalScreenshotTool::available()) {
        return std::make_unique<PortalScreenshotTool>();
    }
    const QString grim = ExecutableSearch::find(QStringLiteral("grim"));
    const QString slurp = ExecutableSearch::find(QStringLiteral("slurp"));
    if (!grim.isEmpty() && !slurp.isEmpty()) {
        return std::make_unique<GrimCaptureTool>(grim, slurp);
    }
    // This tool and the next come before grim alone because they can let the user select an area,
    // for which grim needs slurp.
    if (auto tool = command(QStringLiteral("spectacle"), spectacleArguments)) {
        return tool;
    }
    if (auto tool = command(QStringLiteral("gnome-screenshot"), gnomeScreenshotArguments)) {
        return tool;
    }
    // grim without slurp still takes whole screens.
    if (!grim.isEmpty()) {
        return std::make_unique<GrimCaptureTool>(grim, QString());
    }
    return nullptr;
}

std::unique_ptr<ScreenCaptureTool> ScreenCaptureTool::firstInstalledForX11() {
    if (auto tool = command(QStringLiteral("maim"), maimArguments)) {
        return tool;
    }
    if (auto tool = command(QStringLiteral("scrot"), scrotArguments)) {
        return tool;
    }
    if (auto tool = command(QStringLiteral("gnome-screenshot"), gnomeScreenshotArguments)) {
        return tool;
    }
    // The last candidate, so its null is also the answer when none of the four is installed.
    return command(QStringLiteral("import"), importArguments);
}

}  // namespace tavelo::platform
