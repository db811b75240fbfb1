#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QObject>
#include <QString>

#include "imageio/ImageEncoding.h"

class QWindow;

namespace tavelo::platform {
class ClipboardWriter;
class DesktopNotifier;
}  // namespace tavelo::platform

namespace tavelo::styling {
class StyleModel;
class ScreenshotRedaction;
}  // namespace tavelo::styling

namespace tavelo::editor {

class EditorHost;

// Everything the editor does to get an image out: saving the styled or the original image as a
// PNG file, copying either to the clipboard, and the files handed to drags and shares. Reports
// each result in the log, through the model's hooks, with the confirmation cards and, for saves,
// with a desktop notification. Lives on the main thread; knows no widgets.
class ExportActions : public QObject {
    Q_OBJECT

public:
    static constexpr int cardDurationMs = 2000;

    struct Services {
        EditorHost& host;
        platform::ClipboardWriter& clipboard;
        platform::DesktopNotifier& notifier;
        QString desktopFolder;  // the last resort for saves
    };

    // Seconds since 1970, for file names.
    using Clock = std::function<double()>;
    // Runs `work` on the main thread after `ms` milliseconds.
    using Scheduler = std::function<void(int ms, std::function<void()> work)>;

    ExportActions(styling::StyleModel& model, styling::ScreenshotRedaction& redaction,
                  std::optional<QString> saveFolderPath, Services services,
                  QObject* parent = nullptr);

    void setClock(Clock clock) { clock_ = std::move(clock); }
    // The editor's window, which the questions asked for an export (the save folder) belong to.
    void setDialogWindow(std::function<QWindow*()> window) { dialogWindow_ = std::move(window); }
    void setScheduler(Scheduler scheduler) { scheduler_ = std::move(scheduler); }

    // The full-size styled image every styled export writes, with the redaction boxes when
    // redaction is on. Callers go through whenRedacted() first.
    QImage exportImage() const;

    // Runs `action`, which exports the styled image, once nothing unredacted can leak: at once
    // when redaction is off or done; when the reading ends while it runs (the latest action
    // waiting wins; waitingChanged tells the view); never when the text could not be read, which
    // is logged and notified instead. Returns whether the action ran now.
    bool whenRedacted(std::function<void()> action);
    bool isWaitingForRedaction() const { return static_cast<bool>(waiting_); }
    // For an export that cannot wait (a drag): whether the styled image may leave now; when not,
    // says why in the log (and notifies after a failed reading).
    bool exportableNow();

    // Saves encode and write on a worker thread; isSaving() is true meanwhile, and a save asked
    // for then is refused. The result is reported when the file is written, in the log and a
    // notification even when the window has closed meanwhile.
    void saveStyledImage();
    void saveOriginalImage();
    // "Save As": the styled image to the path the user chose, in the format its extension names
    // (SaveAsTarget; `picked`, the dialog's filter, for a name without one). A refused name is
    // reported like a failed save.
    void saveStyledImageAs(const QString& chosen,
                           std::optional<imageio::ImageEncoding::Format> picked);
    // Where the Save As dialog opens: the usual styled name in the save folder, else in the
    // pictures folder, else on the Desktop. Asks nothing.
    QString suggestedSaveAsPath();
    bool isSaving() const { return saving_; }
    void copyStyledImage();
    void copyOriginalImage();

    // Writes `image` as a PNG file into the private temporary directory, for a drag or a share,
    // and returns its path; absent (with a logged reason) when it cannot be written.
    std::optional<QString> writeHandOffFile(const QImage& image);

    // The folder a save goes to: the editor's save folder, else the one the user chooses now,
    // else the Desktop.
    QString chooseExportFolder();

    struct Written {
        QString path;
        std::optional<QString> error;  // absent when the file was written
    };
    // Writes at once, on this thread.
    Written writeStyledImage(const QImage& image);
    Written writeOriginalImage(const QImage& image);

    bool copyImageToClipboard(const QImage& image);
    void postSaveNotification(const QString& title, const QString& body);

    bool showSavePopup() const { return showSavePopup_; }
    bool showCopyPopup() const { return showCopyPopup_; }
    // A save failed: the window says so, whether or not a notification could be shown.
    bool showFailurePopup() const { return showFailurePopup_; }
    // What the failure card can add in a few words: how to name a file Save As refused; empty
    // for other failures, which the log and the notification explain.
    const QString& failureHint() const { return failureHint_; }

    // The log lines of one kind of save.
    struct LogTexts;

signals:
    // One of the two card flags changed.
    void cardsChanged();
    // An export started or stopped waiting for the redaction.
    void waitingChanged();
    // A save started or ended.
    void savingChanged();
    // The styled image, with every edit in it, was saved or copied: the editor has nothing
    // unsaved. The original screenshot keeps none of the edits and does not count.
    void exportSucceeded();
    // A save or copy of the styled image failed or could not run (the text could not be read).
    void exportFailed();

private:
    enum class SaveKind { styled, original };

    Written target(const QString& prefix);
    Written writeImage(const QImage& image, const QString& prefix, const LogTexts& texts);
    static void logWritten(const Written& written, const LogTexts& texts);
    void saveInBackground(const QImage& image, const QString& prefix, const LogTexts& texts,
                          SaveKind kind);
    void writeInBackground(const QImage& image, Written written,
                           const imageio::ImageEncoding::Settings& settings, const LogTexts& texts,
                           SaveKind kind);
    void setSaving(bool saving);
    void finishSave(SaveKind kind, const Written& written);
    static void reportSaveWithoutWindow(platform::DesktopNotifier& notifier, SaveKind kind,
                                        const Written& written);
    void flashSaveCard();
    void flashCopyCard();
    void flash(bool ExportActions::*flag);
    void onRedactionSettled();
    void reportNotRedacted();
    void copyStyledImageNow();

    styling::StyleModel& model_;
    styling::ScreenshotRedaction& redaction_;
    std::optional<QString> saveFolderPath_;
    Services services_;
    Clock clock_;
    Scheduler scheduler_;
    std::function<QWindow*()> dialogWindow_;
    bool showSavePopup_ = false;
    bool showCopyPopup_ = false;
    bool showFailurePopup_ = false;
    QString failureHint_;
    bool saving_ = false;
    std::function<void()> waiting_;
};

}  // namespace tavelo::editor
