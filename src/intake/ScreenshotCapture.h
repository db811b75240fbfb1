#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

#include "intake/CaptureMode.h"

namespace tavelo::platform {
class CaptureSound;
class ClipboardWriter;
class ScreenCaptureTool;
class SettingsStore;
}  // namespace tavelo::platform

namespace tavelo::intake {

// The three capture modes: run the capture tool into a fixed file of the private directory,
// load what it wrote (on a worker thread), play the sound, and hand the image on.
class ScreenshotCapture : public QObject {
    Q_OBJECT
public:
    // Who asked for a clipboard capture; only the log lines differ.
    enum class Trigger { hotkey, menu };

    ScreenshotCapture(platform::SettingsStore& settings, platform::ScreenCaptureTool& tool,
                      platform::CaptureSound& sound, platform::ClipboardWriter& clipboard,
                      QString workingDirectory, QObject* parent = nullptr);

    void captureScreenshotAndEdit();
    void captureScreenshotToClipboard(Trigger trigger);
    void captureSelectedAreaAndEdit();
    // Returns when the tool is done; the image follows from the event loop, then captureEnded().
    void capture(CaptureMode mode, Trigger trigger);

    // Reads the lines of text of a picture; absent when recognition failed. The text capture
    // uses the shared recogniser unless tests give another.
    using TextReader = std::function<std::optional<QStringList>(const QImage&)>;
    void setTextReader(TextReader reader) { readText_ = std::move(reader); }

signals:
    // An edit-mode capture succeeded: open the editor with the image.
    void imageCaptured(const QImage& image);
    // A capture is over, whether or not it delivered anything.
    void captureEnded();

private:
    platform::SettingsStore& settings_;
    platform::ScreenCaptureTool& tool_;
    platform::CaptureSound& sound_;
    platform::ClipboardWriter& clipboard_;
    QString workingDirectory_;
    TextReader readText_;

    void deliver(const QImage& image, CaptureMode mode, Trigger trigger);
    void copyText(const QImage& image);
};

}  // namespace tavelo::intake
