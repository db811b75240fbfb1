#include "platform/capture/PortalScreenReader.h"

#include <cmath>

#include "imageio/ImageFile.h"
#include "platform/capture/PortalScreenshotTool.h"
#include "platform/process/WhileHandlingEvents.h"

namespace tavelo::platform {

namespace {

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
    lastFailure_.clear();
    // The request waits on a thread of its own; this thread keeps handling events meanwhile.
    PortalScreenshotTool::Answer answer = whileHandlingEvents(
        [] { return PortalScreenshotTool::requestScreenshot(/*interactive=*/false); });
    using Outcome = PortalScreenshotTool::Outcome;
    if (answer.outcome == Outcome::refused || answer.outcome == Outcome::unanswered) {
        // The capture tool would only ask the same portal again: the capture ends here, with
        // the reason, and the next one asks anew (the user may have reset the permission).
        lastFailure_ = PortalScreenshotTool::describe(answer.outcome);
        return QImage();
    }
    if (answer.file.isEmpty()) {
        // Failed: this capture falls back to the next reader or the capture tool; the next
        // capture asks again.
        return QImage();
    }
    const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(answer.file);
    // The portal's file (among the user's pictures on GNOME and KDE) goes once read.
    if (!loaded.image.isNull()) {
        answer.picture.removeIfOwn(answer.file);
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
