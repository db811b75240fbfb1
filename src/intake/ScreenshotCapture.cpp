#include "intake/ScreenshotCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include "imageio/BackgroundImageLoad.h"
#include "intake/AreaSelector.h"
#include "ocr/TextReading.h"
#include "platform/LogLine.h"
#include "platform/capture/ScreenCaptureTool.h"
#include "platform/capture/ScreenReader.h"
#include "platform/clipboard/ClipboardWriter.h"
#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "platform/notify/CaptureSound.h"

namespace tavelo::intake {

namespace {

QString outputFileName(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::editScreen:
            return QStringLiteral("hotkey_screenshot.png");
        case CaptureMode::clipboard:
            return QStringLiteral("hotkey_clipboard_screenshot.png");
        case CaptureMode::selectArea:
            return QStringLiteral("hotkey_select_area_screenshot.png");
        case CaptureMode::textFromArea:
            return QStringLiteral("hotkey_text_area_screenshot.png");
    }
    return QString();
}

bool isAreaMode(CaptureMode mode) {
    return mode == CaptureMode::selectArea || mode == CaptureMode::textFromArea;
}

// Whether anything at all is at `path`, including a dangling symbolic link.
bool pathIsTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

}  // namespace

ScreenshotCapture::ScreenshotCapture(platform::SettingsStore& settings,
                                     platform::ScreenCaptureTool& tool,
                                     platform::CaptureSound& sound,
                                     platform::ClipboardWriter& clipboard, QString workingDirectory,
                                     QObject* parent)
    : QObject(parent),
      settings_(settings),
      tool_(tool),
      sound_(sound),
      clipboard_(clipboard),
      workingDirectory_(std::move(workingDirectory)),
      readText_(ocr::readTextLines) {}

ScreenshotCapture::~ScreenshotCapture() {
    // The tool's thread uses the tool and this object's file name until the user is done.
    if (toolSelection_) {
        toolSelection_->wait();
        delete toolSelection_;
    }
}

void ScreenshotCapture::captureScreenshotAndEdit() {
    capture(CaptureMode::editScreen, Trigger::hotkey);
}

void ScreenshotCapture::captureScreenshotToClipboard(Trigger trigger) {
    capture(CaptureMode::clipboard, trigger);
}

void ScreenshotCapture::captureSelectedAreaAndEdit() {
    capture(CaptureMode::selectArea, Trigger::hotkey);
}

void ScreenshotCapture::capture(CaptureMode mode, Trigger trigger) {
    capture(CaptureRequest{mode, std::nullopt, std::nullopt}, trigger);
}

void ScreenshotCapture::capture(const CaptureRequest& request, Trigger trigger) {
    failure_.clear();
    // Dropped while the user picks an area: captures never overlap.
    if (workingDirectory_.isEmpty() || selecting()) {
        emit captureEnded();
        return;
    }
    if (!captureInProcess(request, trigger)) {
        captureWithTool(request, trigger);
    }
}

QImage ScreenshotCapture::cropToRegion(const QImage& screen, const CaptureRequest& request) {
    if (!request.region || screen.isNull()) {
        return screen;
    }
    const QRect r = *request.region;
    if (!screen.rect().contains(r)) {
        failure_ = QStringLiteral("the region %1,%2,%3,%4 does not lie on the %5 × %6 screen")
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(screen.width())
                       .arg(screen.height());
        return QImage();
    }
    return screen.copy(r);
}

bool ScreenshotCapture::captureInProcess(const CaptureRequest& request, Trigger trigger) {
    if (!reader_) {
        return false;
    }
    const CaptureMode mode = request.mode;
    if (!request.picksArea()) {
        QImage image;
        if (!request.screen) {
            image = whileReading([this] { return reader_->readPrimaryScreen(); });
        } else {
            std::vector<platform::ScreenPixels> screens =
                whileReading([this] { return reader_->readScreens(); });
            const auto index = std::size_t(*request.screen);
            if (!screens.empty() && index >= screens.size()) {
                failure_ = QStringLiteral("there is no screen %1 (screens 0 to %2)")
                               .arg(*request.screen)
                               .arg(screens.size() - 1);
                emit captureEnded();
                return true;
            }
            if (!screens.empty()) {
                image = std::move(screens[index].image);
            }
        }
        if (image.isNull()) {
            return endedWithReaderFailure();
        }
        finish(cropToRegion(image, request), mode, trigger);
        return true;
    }
    if (!AreaSelector::canCoverScreens()) {
        return false;
    }
    // The windows first: once the selector is up, it is the top-most window everywhere.
    std::vector<QRect> windows = reader_->windowRects();
    std::vector<platform::ScreenPixels> screens =
        whileReading([this] { return reader_->readScreens(); });
    if (screens.empty()) {
        return endedWithReaderFailure();
    }
    selector_ = new AreaSelector(std::move(screens), std::move(windows), this);
    connect(selector_, &AreaSelector::selected, this, [this, mode, trigger](const QImage& image) {
        selector_->deleteLater();
        selector_ = nullptr;
        finish(image, mode, trigger);
    });
    connect(selector_, &AreaSelector::cancelled, this, [this] {
        selector_->deleteLater();
        selector_ = nullptr;
        emit captureEnded();
    });
    selector_->start();
    return true;
}

bool ScreenshotCapture::endedWithReaderFailure() {
    // A refusal or a question left unanswered would meet the capture tool just the same (both
    // ask the desktop's portal): the capture ends here with the reason.
    failure_ = reader_->lastFailure();
    if (failure_.isEmpty()) {
        return false;
    }
    emit captureEnded();
    return true;
}

void ScreenshotCapture::captureWithTool(const CaptureRequest& request, Trigger trigger) {
    const CaptureMode mode = request.mode;
    // A capture tool takes the primary screen; the region is cut out of that afterwards.
    if (request.screen.value_or(0) != 0) {
        failure_ = QStringLiteral("%1 captures the primary screen only").arg(tool_.name());
        emit captureEnded();
        return;
    }
    const QString path = QDir(workingDirectory_).filePath(outputFileName(mode));
    // The file of an earlier capture goes first: whatever is there after the tool has run was
    // written by it. If the old file cannot be removed, no capture can be told apart from it.
    QFile::remove(path);
    if (pathIsTaken(path)) {
        reportNothing(QStringLiteral("%1 is in the way and cannot be removed").arg(path));
        emit captureEnded();
        return;
    }
    if (!request.picksArea()) {
        tool_.capture(platform::ScreenCaptureTool::Region::primaryScreen, path);
        deliverToolFile(request, trigger, path);
        return;
    }
    // The user may take a while to pick: the tool waits on a thread of its own, so the program
    // (its menu, D-Bus requests) keeps answering meanwhile.
    platform::ScreenCaptureTool& tool = tool_;
    toolSelection_ = QThread::create([&tool, path] {
        tool.capture(platform::ScreenCaptureTool::Region::interactiveArea, path);
    });
    connect(toolSelection_, &QThread::finished, this, [this, request, trigger, path] {
        toolSelection_->deleteLater();
        toolSelection_ = nullptr;
        deliverToolFile(request, trigger, path);
    });
    toolSelection_->start();
}

void ScreenshotCapture::deliverToolFile(const CaptureRequest& request, Trigger trigger,
                                        const QString& path) {
    if (!QFileInfo(path).isFile()) {
        failure_ = tool_.lastFailure();
        // Where the user picks, no file is how the tool says they cancelled. A failure with a
        // reason of its own (a denied permission) is told by whoever watches failure().
        if (!request.picksArea() && failure_.isEmpty()) {
            reportNothing(
                tool_.name() == u"none"
                    ? QStringLiteral("the screen could not be read, and no capture tool is "
                                     "installed")
                    : QStringLiteral("the screen could not be read (%1 gave no picture)")
                          .arg(tool_.name()));
        }
        emit captureEnded();
        return;
    }
    // Read by its content (a tool may write an uncompressed format under the .png name), on a
    // worker thread.
    imageio::BackgroundImageLoad::start(
        path, this, [this, request, trigger](const imageio::ImageFile::Loaded& loaded) {
            if (loaded.image.isNull()) {
                reportNothing(
                    QStringLiteral("the picture %1 gave could not be read").arg(tool_.name()));
                emit captureEnded();
            } else {
                finish(cropToRegion(loaded.image, request), request.mode, trigger);
            }
        });
}

void ScreenshotCapture::finish(const QImage& image, CaptureMode mode, Trigger trigger) {
    if (mode == CaptureMode::textFromArea && !image.isNull()) {
        copyText(image);  // ends the capture once the text is read
        return;
    }
    deliver(image, mode, trigger);
    emit captureEnded();
}

void ScreenshotCapture::deliver(const QImage& image, CaptureMode mode, Trigger trigger) {
    if (image.isNull()) {
        return;
    }
    if (!isAreaMode(mode) && platform::settings::playSoundOnScreenshot.read(settings_)) {
        sound_.play();
    }
    if (mode != CaptureMode::clipboard) {
        emit imageCaptured(image);
        return;
    }
    const bool written = clipboard_.writeImage(image);
    switch (trigger) {
        case Trigger::hotkey:
            platform::logLine(written
                                  ? QStringLiteral("✅ Screenshot copied to clipboard via hotkey")
                                  : QStringLiteral("❌ Failed to write screenshot to clipboard"));
            break;
        case Trigger::menu:
            platform::logLine(
                written ? QStringLiteral("✅ Screenshot copied to clipboard via menu")
                        : QStringLiteral("❌ Failed to write screenshot to clipboard via menu"));
            break;
        case Trigger::command:
            platform::logLine(
                written ? QStringLiteral("✅ Screenshot copied to clipboard via command")
                        : QStringLiteral("❌ Failed to write screenshot to clipboard via command"));
            break;
    }
}

void ScreenshotCapture::reportNothing(const QString& reason) {
    platform::logLine(QStringLiteral("❌ No screenshot taken: %1").arg(reason));
    emit nothingCaptured(reason);
}

void ScreenshotCapture::copyText(const QImage& image) {
    // A whole screen takes seconds to read: on a pool thread, so the tray menu, D-Bus requests
    // and repaints go on meanwhile. The capture counts as running until the text is copied.
    readingText_ = true;
    QPointer<ScreenshotCapture> self(this);
    QThreadPool::globalInstance()->start([self, image, read = readText_] {
        std::optional<QStringList> lines;
        try {
            lines = read(image);
        } catch (...) {
            lines.reset();
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, lines = std::move(lines)] {
                if (self) {
                    self->readingText_ = false;
                    self->copyLines(lines);
                    emit self->captureEnded();
                }
            },
            Qt::QueuedConnection);
    });
}

void ScreenshotCapture::copyLines(const std::optional<QStringList>& lines) {
    if (!lines) {
        platform::logLine(QStringLiteral("❌ Could not read the text of the area; nothing copied"));
        return;
    }
    if (lines->isEmpty()) {
        platform::logLine(QStringLiteral("No text found in the area; nothing copied"));
        return;
    }
    platform::logLine(clipboard_.writeText(lines->join(QLatin1Char('\n')))
                          ? QStringLiteral("✅ Text of the area copied to clipboard")
                          : QStringLiteral("❌ Failed to write the text to clipboard"));
}

}  // namespace tavelo::intake
