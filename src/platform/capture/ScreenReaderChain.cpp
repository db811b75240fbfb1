/*
 * Serves a screen read from the first reader that returns something, in list order. Both read
 * methods run the same loop and share lastFailure_, which is emptied at the start, so it tells of
 * the latest read only.
 */
#include "platform/capture/ScreenReaderChain.h"

#include <QStringList>

namespace tavelo::platform {

ScreenReaderChain::ScreenReaderChain(std::vector<std::unique_ptr<ScreenReader>> readers)
    : readers_(std::move(readers)) {}

QImage ScreenReaderChain::readPrimaryScreen() {
    lastFailure_.clear();
    for (const auto& reader : readers_) {
        QImage image = reader->readPrimaryScreen();
        if (!image.isNull()) {
            return image;
        }
        // An empty reason lets the loop go on to the next reader.
        lastFailure_ = reader->lastFailure();
        if (!lastFailure_.isEmpty()) {
            break;
        }
    }
    return QImage();
}

std::vector<ScreenPixels> ScreenReaderChain::readScreens() {
    lastFailure_.clear();
    for (const auto& reader : readers_) {
        std::vector<ScreenPixels> screens = reader->readScreens();
        if (!screens.empty()) {
            return screens;
        }
        lastFailure_ = reader->lastFailure();
        if (!lastFailure_.isEmpty()) {
            break;
        }
    }
    return {};
}

std::vector<QRect> ScreenReaderChain::windowRects() {
    // Only the first reader is asked, with no fallback when its list is empty.
    return readers_.empty() ? std::vector<QRect>{} : readers_.front()->windowRects();
}

QString ScreenReaderChain::name() const {
    QStringList names;
    for (const auto& reader : readers_) {
        names << reader->name();
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace tavelo::platform
