#include "platform/capture/PortalScreenReader.h"

#include <cmath>

#include <QFile>
#include <QUrl>

#include "imageio/ImageFile.h"
#include "imageio/OwnFiles.h"
#include "platform/capture/PortalScreenshotTool.h"
#include "platform/portal/PortalNames.h"
#include "platform/portal/PortalRequest.h"

namespace tavelo::platform {

namespace {

// Some desktops ask the user once whether Tavelo may take screenshots.
constexpr int kAnswerTimeoutMilliseconds = 10 * 60 * 1000;

QRect logicalRect(const ScreenArea& screen) {
    const qreal scale = screen.scale > 0 ? screen.scale : 1;
    return QRect(screen.pixels.topLeft(), QSize(int(std::lround(screen.pixels.width() / scale)),
                                                int(std::lround(screen.pixels.height() / scale))));
}

}  // namespace

std::vector<ScreenPixels> PortalScreenReader::cut(const QImage& desktop,
                                                  const std::vector<ScreenArea>& screens) {
    QRect bounds;
    for (const ScreenArea& screen : screens) {
        bounds |= logicalRect(screen);
    }
    if (desktop.isNull() || bounds.isEmpty()) {
        return {};
    }
    const qreal fx = qreal(desktop.width()) / bounds.width();
    const qreal fy = qreal(desktop.height()) / bounds.height();
    std::vector<ScreenPixels> cuts;
    for (const ScreenArea& screen : screens) {
        const QRect logical = logicalRect(screen).translated(-bounds.topLeft());
        const QRect source(
            QPoint(int(std::lround(logical.x() * fx)), int(std::lround(logical.y() * fy))),
            QSize(int(std::lround(logical.width() * fx)), int(std::lround(logical.height() * fy))));
        QImage part = desktop.copy(source).convertToFormat(QImage::Format_RGB32);
        // A desktop drawn at another scale than this screen's: brought to the screen's pixels.
        if (part.size() != screen.pixels.size()) {
            part =
                part.scaled(screen.pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (part.isNull()) {
            return {};
        }
        cuts.push_back({screen, std::move(part)});
    }
    return cuts;
}

QImage PortalScreenReader::readDesktop() {
    // The request waits on a thread of its own; this thread keeps handling events meanwhile.
    const auto response = PortalRequest::runWhileHandlingEvents(
        portal::screenshotInterface, QStringLiteral("Screenshot"), {QString()},
        {{QStringLiteral("interactive"), false}}, kAnswerTimeoutMilliseconds);
    const QString file =
        response && response->code == 0
            ? QUrl(response->results.value(QStringLiteral("uri")).toString()).toLocalFile()
            : QString();
    // The portal's file is Tavelo's own: never offered as a new screenshot by the watcher.
    imageio::OwnFiles::claim(file);
    if (file.isEmpty()) {
        // Refused or failed: this capture falls back to the capture tool; the next one asks again.
        return QImage();
    }
    const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(file);
    // A file the portal wrote for us into a temporary folder is ours to remove; one it put
    // among the user's pictures stays where the desktop keeps its screenshots.
    if (PortalScreenshotTool::inTemporaryFolder(file)) {
        QFile::remove(file);
    }
    return loaded.image;
}

QImage PortalScreenReader::readPrimaryScreen() {
    const std::vector<ScreenPixels> screens = readScreens();
    return screens.empty() ? QImage() : screens.front().image;
}

std::vector<ScreenPixels> PortalScreenReader::readScreens() {
    const std::vector<ScreenArea> screens = ScreenArea::current();
    if (screens.empty()) {
        return {};
    }
    return cut(readDesktop(), screens);
}

}  // namespace tavelo::platform
