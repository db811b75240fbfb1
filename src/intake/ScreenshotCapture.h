#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <functional>
#include <optional>

#include "intake/CaptureMode.h"
#include "intake/CaptureRequest.h"

namespace tavelo::platform {
class CaptureSound;
class ClipboardWriter;
class ScreenCaptureTool;
class ScreenReader;
class SettingsStore;
}  // namespace tavelo::platform

namespace tavelo::intake {

class AreaSelector;

// The capture modes: read the screen in process where a screen reader works (an area through
// Tavelo's own selector over the screens read), else run the capture tool into a fixed file of
// the private directory and load what it wrote; then play the sound and hand the image on.
class ScreenshotCapture : public QObject {
    Q_OBJECT
public:
    // Who asked for a clipboard capture; only the log lines differ.
    enum class Trigger { hotkey, menu, command };

    ScreenshotCapture(platform::SettingsStore& settings, platform::ScreenCaptureTool& tool,
                      platform::CaptureSound& sound, platform::ClipboardWriter& clipboard,
                      QString workingDirectory, QObject* parent = nullptr);
    ~ScreenshotCapture() override;

    void captureScreenshotAndEdit();
    void captureScreenshotToClipboard(Trigger trigger);
    void captureSelectedAreaAndEdit();
    // Returns when the screen is read or the tool is done, or once an area selection is up; the
    // image follows from the event loop, then captureEnded().
    void capture(CaptureMode mode, Trigger trigger);
    // The same for a region or a screen of the request's.
    void capture(const CaptureRequest& request, Trigger trigger);
    // Why the last capture delivered nothing when the request could not be met (no such screen,
    // a region off the screen); empty otherwise, also when the user cancelled.
    const QString& failure() const { return failure_; }

    // Reads the screen in process before any capture tool is run; null (the default) runs the
    // tool every time. The reader outlives this object.
    void setScreenReader(platform::ScreenReader* reader) { reader_ = reader; }
    // Whether the user is picking an area (in our selector or the capture tool's); captures
    // asked for meanwhile are dropped, so captures never overlap.
    bool selecting() const {
        return selector_ != nullptr || toolSelection_ != nullptr || readingScreens_ || readingText_;
    }
    AreaSelector* selector() const { return selector_; }

    // Reads the lines of text of a picture; absent when recognition failed. The text capture
    // uses the shared recogniser unless tests give another.
    using TextReader = std::function<std::optional<QStringList>(const QImage&)>;
    void setTextReader(TextReader reader) { readText_ = std::move(reader); }

signals:
    // An edit-mode capture succeeded: open the editor with the image.
    void imageCaptured(const QImage& image);
    // A capture is over, whether or not it delivered anything.
    void captureEnded();
    // A capture the user did not cancel delivered nothing (the screen could not be read): said
    // in a log line as well, so a clipboard capture never fails in silence.
    void nothingCaptured(const QString& reason);

private:
    platform::SettingsStore& settings_;
    platform::ScreenCaptureTool& tool_;
    platform::CaptureSound& sound_;
    platform::ClipboardWriter& clipboard_;
    QString workingDirectory_;
    TextReader readText_;
    platform::ScreenReader* reader_ = nullptr;
    AreaSelector* selector_ = nullptr;
    QThread* toolSelection_ = nullptr;  // the capture tool waiting for the user's selection
    bool readingScreens_ = false;       // a reader that lets events through while it reads
    bool readingText_ = false;          // the text of an area being read on a pool thread

    QString failure_;

    // Reads the screen in process; false when there is no reader or it failed.
    bool captureInProcess(const CaptureRequest& request, Trigger trigger);
    // Runs one read of the screen reader, which may let events through while it waits (a
    // portal's dialog); meanwhile a capture counts as running, so none starts on top of it.
    template <typename Read>
    auto whileReading(Read read) {
        readingScreens_ = true;
        auto result = read();
        readingScreens_ = false;
        return result;
    }
    // Ends the capture when the screen reader failed for a reason the capture tool would meet
    // as well; false when the tool should try.
    bool endedWithReaderFailure();
    void captureWithTool(const CaptureRequest& request, Trigger trigger);
    // Loads what the tool wrote at `path`, if anything, and hands it on.
    void deliverToolFile(const CaptureRequest& request, Trigger trigger, const QString& path);
    // The request's region of `screen` (the whole of it without one); null, with failure_ set,
    // when the region does not lie on it.
    QImage cropToRegion(const QImage& screen, const CaptureRequest& request);
    // Hands the image on and ends the capture (a text capture once its text is read).
    void finish(const QImage& image, CaptureMode mode, Trigger trigger);
    void deliver(const QImage& image, CaptureMode mode, Trigger trigger);
    void reportNothing(const QString& reason);
    void copyText(const QImage& image);
    void copyLines(const std::optional<QStringList>& lines);
};

}  // namespace tavelo::intake
