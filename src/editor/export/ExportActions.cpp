/*
 * Carries a finished picture from the style model to a file, the clipboard or a drag. Styled saves
 * and copies pass through whenRedacted(), which runs them at once, parks the latest one in
 * waiting_ or refuses it. A background save then gets its path, is written on a worker and comes
 * back to the main thread in finishSave(), or in reportSaveWithoutWindow() when this object is
 * gone by then. The direct writers skip all of that and just return a Written to their caller.
 * Cards are plain flags that flash() raises and a timer lowers.
 */
#include "editor/export/ExportActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "editor/export/EditorHost.h"
#include "editor/export/ExportFileName.h"
#include "editor/export/SaveAsTarget.h"
#include "imageio/ImageFile.h"
#include "platform/LogLine.h"
#include "platform/clipboard/ClipboardWriter.h"
#include "platform/files/PrivateTempDir.h"
#include "platform/notify/DesktopNotifier.h"
#include "styling/Styling.h"

namespace tavelo::editor {

using platform::logLine;

// Instances must live as long as the program: the handler that ends a background save keeps a
// reference to its texts and can run after the ExportActions that started it is gone.
struct ExportActions::LogTexts {
    QString beforeWriting;
    QString success;
    QString failure;
    QString noPng;
};

namespace {

const ExportActions::LogTexts& styledTexts() {
    static const ExportActions::LogTexts texts{
        QStringLiteral("[Save] Writing styled image to: "),
        QStringLiteral("✅ Successfully saved styled image to "),
        QStringLiteral("❌ Failed to save styled image: "),
        QStringLiteral("⚠️ Could not create PNG representation for styled image")};
    return texts;
}

const ExportActions::LogTexts& originalTexts() {
    static const ExportActions::LogTexts texts{
        QStringLiteral("[Save] Writing original image to: "),
        QStringLiteral("✅ Successfully saved original image to "),
        QStringLiteral("❌ Failed to save original image: "),
        QStringLiteral("⚠️ Could not create PNG for original image")};
    return texts;
}

}  // namespace

ExportActions::ExportActions(styling::StyleModel& model, styling::ScreenshotRedaction& redaction,
                             std::optional<QString> saveFolderPath, Services services,
                             QObject* parent)
    : QObject(parent),
      model_(model),
      redaction_(redaction),
      saveFolderPath_(std::move(saveFolderPath)),
      services_(std::move(services)),
      clock_(&ExportFileName::now) {
    // With this object as the timer's context, Qt drops the call when the object dies first. A
    // scheduler put in by setScheduler() need not do so, which is why flash() guards itself as
    // well.
    scheduler_ = [this](int ms, std::function<void()> work) {
        QTimer::singleShot(ms, this, std::move(work));
    };
    // A waiting export goes on once the reading has ended, or once redaction is switched off
    // (unredacted, as asked then).
    connect(&redaction_, &styling::ScreenshotRedaction::settled, this,
            &ExportActions::onRedactionSettled);
    // Only the switch to off matters here, as other changes either keep the export waiting or end
    // in settled. Should both signals arrive for one export, the second finds waiting_ empty and
    // does nothing.
    connect(&redaction_, &styling::ScreenshotRedaction::changed, this, [this] {
        if (redaction_.state() == styling::ScreenshotRedaction::State::off) {
            onRedactionSettled();
        }
    });
}

// Waiting exports call this when they run, not when they are asked for, so they get the picture
// the model gives at that moment.
QImage ExportActions::exportImage() const {
    return model_.styledImage();
}

bool ExportActions::whenRedacted(std::function<void()> action) {
    switch (redaction_.state()) {
        case styling::ScreenshotRedaction::State::pending:
            // Logged for the first waiting export only; a later one replaces it without a line of
            // its own, and the replaced action never runs.
            if (!waiting_) {
                logLine(QStringLiteral("⏳ Waiting for redaction before exporting"));
            }
            waiting_ = std::move(action);
            emit waitingChanged();
            return false;
        case styling::ScreenshotRedaction::State::failed:
            reportNotRedacted();
            return false;
        // Every state besides pending and failed lets the action run, so a new state that must
        // hold exports back needs its own case here and in exportableNow().
        default:
            action();
            return true;
    }
}

// Decides as whenRedacted() does but keeps nothing for later: the user has to start the drag
// again.
bool ExportActions::exportableNow() {
    switch (redaction_.state()) {
        case styling::ScreenshotRedaction::State::pending:
            logLine(QStringLiteral(
                "⏳ Redaction is still running; drag the image again when it is done"));
            return false;
        case styling::ScreenshotRedaction::State::failed:
            reportNotRedacted();
            return false;
        default:
            return true;
    }
}

void ExportActions::onRedactionSettled() {
    if (!waiting_) {
        return;
    }
    // Emptied before the action runs, for two reasons: a moved-from std::function may still hold
    // something, and whenRedacted() may park the action again, which clearing afterwards would
    // wipe out.
    std::function<void()> action = std::move(waiting_);
    waiting_ = nullptr;
    emit waitingChanged();
    // Asks for the state again instead of running the action directly, so a reading that ended in
    // failure is reported and nothing is exported.
    whenRedacted(std::move(action));
}

// Tells the user by notification and signal only; the failure card belongs to finishSave(), which
// is not reached from here.
void ExportActions::reportNotRedacted() {
    logLine(QStringLiteral(
        "❌ Not exported: the screenshot's text could not be read, so it is not redacted"));
    postSaveNotification(QStringLiteral("Image Not Redacted"),
                         QStringLiteral("Tavelo could not read the text of this screenshot, so "
                                        "nothing was exported. Switch redaction off and on to "
                                        "try again."));
    emit exportFailed();
}

QString ExportActions::chooseExportFolder() {
    if (saveFolderPath_) {
        return *saveFolderPath_;
    }
    // The chooser returns nothing itself, so the choice is read back from the host. If that gives
    // no folder, the save falls back to the Desktop folder.
    services_.host.promptForSaveFolder(dialogWindow_ ? dialogWindow_() : nullptr);
    if (const std::optional<QString> chosen = services_.host.resolveSaveFolder()) {
        return *chosen;
    }
    return services_.desktopFolder;
}

// May open the modal folder chooser, so call it only once the save is really going ahead. The name
// is free at this moment but not reserved.
ExportActions::Written ExportActions::target(const QString& prefix) {
    const QString folder = chooseExportFolder();
    return {ExportFileName::freePath(folder, prefix, clock_()), std::nullopt};
}

ExportActions::Written ExportActions::writeImage(const QImage& image, const QString& prefix,
                                                 const LogTexts& texts) {
    // Taken before the null check, so that even a failed result carries the path it was meant for.
    Written written = target(prefix);
    if (image.isNull()) {
        logLine(texts.noPng);
        written.error = QStringLiteral("there is no image to save");
        return written;
    }
    logLine(texts.beforeWriting + written.path);
    // Written beside the target and renamed over it, so a full disk or a crash never leaves a
    // truncated picture behind.
    written.error = imageio::ImageFile::savePng(image, written.path);
    logWritten(written, texts);
    return written;
}

// Static, because the handler of a background save calls it even when no ExportActions is left.
void ExportActions::logWritten(const Written& written, const LogTexts& texts) {
    if (written.error) {
        logLine(texts.failure + *written.error);
    } else {
        logLine(texts.success + written.path);
    }
}

void ExportActions::saveInBackground(const QImage& image, const QString& prefix,
                                     const LogTexts& texts, SaveKind kind) {
    // Tested before target(), so a refused save opens no folder chooser. It also keeps names
    // apart: the first file appears only when its write ends, so a second save in the same second
    // would be given the same path.
    if (saving_) {
        logLine(QStringLiteral("⏳ Still saving the last image"));
        return;
    }
    // The path from target() ends in .png, so the default settings passed here have to mean PNG.
    writeInBackground(image, target(prefix), {}, texts, kind);
}

void ExportActions::writeInBackground(const QImage& image, Written written,
                                      const imageio::ImageEncoding::Settings& settings,
                                      const LogTexts& texts, SaveKind kind) {
    // Ends through finishSave() like a failed write, so the user gets the same card and
    // notification, but no worker starts and saving_ stays as it is.
    if (image.isNull()) {
        logLine(texts.noPng);
        written.error = QStringLiteral("there is no image to save");
        finishSave(kind, written);
        return;
    }
    logLine(texts.beforeWriting + written.path);
    setSaving(true);
    // Encoding a large picture takes seconds: it runs on a worker so the window keeps drawing.
    // The watcher belongs to the application, not to this object: the file is written and
    // reported even when the window is closed meanwhile.
    auto* watcher = new QFutureWatcher<std::optional<QString>>(QCoreApplication::instance());
    // Becomes null when this object is destroyed, which is how the handler learns whether a window
    // is left to report to.
    QPointer<ExportActions> self(this);
    // Captured by address because services_ goes with this object. The notifier itself has to
    // outlive the write.
    platform::DesktopNotifier* notifier = &services_.notifier;
    const QString path = written.path;
    // Connected before setFuture(), so that even a write that ends at once is noticed. The watcher
    // is the context, so the handler runs on the watcher's thread and not on the worker.
    connect(watcher, &QFutureWatcherBase::finished, watcher,
            [watcher, self, notifier, path, kind, &texts] {
                // Deleted later and not at once: this runs inside the watcher's own signal, and
                // its result is read on the next line.
                watcher->deleteLater();
                const Written result{path, watcher->result()};
                logWritten(result, texts);
                if (self) {
                    // Cleared before finishSave(), whose signals and hook may start the next save,
                    // which would be refused while saving_ is still true.
                    self->setSaving(false);
                    self->finishSave(kind, result);
                } else {
                    reportSaveWithoutWindow(*notifier, kind, result);
                }
            });
    // The worker holds its own QImage. Copying one shares the pixels until somebody changes them,
    // so this is cheap and later edits do not reach the picture being written.
    watcher->setFuture(QtConcurrent::run(
        [image, path, settings] { return imageio::ImageFile::save(image, path, settings); }));
}

void ExportActions::setSaving(bool saving) {
    if (saving_ != saving) {
        saving_ = saving;
        emit savingChanged();
    }
}

// Does not look at the redaction state; the caller has to ask whenRedacted() or exportableNow()
// first. A failure comes back in the result and the log, with no card or notification.
ExportActions::Written ExportActions::writeStyledImage(const QImage& image) {
    return writeImage(image, ExportFileName::styledPrefix, styledTexts());
}

ExportActions::Written ExportActions::writeOriginalImage(const QImage& image) {
    return writeImage(image, ExportFileName::originalPrefix, originalTexts());
}

namespace {

QString whatIsSaved(bool styled) {
    return styled ? QStringLiteral("styled image") : QStringLiteral("original screenshot");
}

// Call it only with an error present, as it is read unchecked. The three texts go into one arg()
// call, which fills them in a single pass, so a “%1” inside a file name is left as it is.
void notifyFailedSave(platform::DesktopNotifier& notifier, bool styled,
                      const ExportActions::Written& written) {
    notifier.notify(
        QStringLiteral("Image Not Saved"),
        QStringLiteral("The %1 could not be saved to %2: %3")
            .arg(whatIsSaved(styled), QDir::toNativeSeparators(written.path), *written.error));
}

// Where it really went: the chosen save folder, or the Desktop only when that is the one.
void notifySavedStyledImage(platform::DesktopNotifier& notifier, const QString& path) {
    logLine(QStringLiteral("Saved styled image to ") + path);
    const QFileInfo saved(path);
    notifier.notifyFile(QStringLiteral("Image Saved"),
                        QStringLiteral("“%1” was saved in %2.")
                            .arg(saved.fileName(), QDir::toNativeSeparators(saved.path())),
                        path);
}

}  // namespace

// Stands in for finishSave() without its cards, signals and hook, which need the object. An
// original that was saved gets only its log line.
void ExportActions::reportSaveWithoutWindow(platform::DesktopNotifier& notifier, SaveKind kind,
                                            const Written& written) {
    const bool styled = kind == SaveKind::styled;
    if (written.error) {
        notifyFailedSave(notifier, styled, written);
    } else if (styled) {
        notifySavedStyledImage(notifier, written.path);
    }
}

void ExportActions::finishSave(SaveKind kind, const Written& written) {
    const bool styled = kind == SaveKind::styled;
    if (written.error) {
        // A failed save is never shown as a success: no hook (which could close the window and
        // lose the work), no card, and a notification that says why.
        notifyFailedSave(services_.notifier, styled, written);
        // Cleared before the flash, so the card never shows the hint of an earlier refused name.
        failureHint_.clear();
        flash(&ExportActions::showFailurePopup_);
        if (styled) {
            emit exportFailed();
        }
        return;
    }
    // Stops before exportSucceeded and the hook: the original holds none of the edits, so the
    // editor may still have unsaved work.
    if (!styled) {
        flashSaveCard();
        return;
    }
    // Sent before the hook, which may close the window: whoever tracks unsaved changes must know
    // by then that there are none.
    emit exportSucceeded();
    if (model_.onSave) {
        model_.onSave();
    }
    notifySavedStyledImage(services_.notifier, written.path);
    // The card is left out when the window closes after a save, since it would have nowhere to
    // show.
    if (!services_.host.closeOnSaveEnabled()) {
        flashSaveCard();
    }
}

// The picture is taken and the folder asked for inside the action, so after a wait both happen
// when the redaction is done. The action may hold a bare `this` because it is kept in this
// object's own waiting_.
void ExportActions::saveStyledImage() {
    whenRedacted([this] {
        saveInBackground(exportImage(), ExportFileName::styledPrefix, styledTexts(),
                         SaveKind::styled);
    });
}

void ExportActions::saveStyledImageAs(const QString& chosen,
                                      std::optional<imageio::ImageEncoding::Format> picked) {
    if (saving_) {
        logLine(QStringLiteral("⏳ Still saving the last image"));
        return;
    }
    // Resolved before any waiting, so a name that cannot be used is refused at once.
    const SaveAsTarget::Resolved resolved = SaveAsTarget::resolve(chosen, picked);
    if (resolved.error) {
        logLine(styledTexts().failure + *resolved.error);
        finishSave(SaveKind::styled, {resolved.path, resolved.error});
        // Set after finishSave(), which clears it. The flash there has already announced the card
        // without a hint, so cardsChanged is sent once more.
        failureHint_ = QStringLiteral("Name it .png, .jpg or .webp");
        emit cardsChanged();
        return;
    }
    // The path is the user's; only the picture waits for the redaction.
    whenRedacted([this, resolved] {
        writeInBackground(exportImage(), {resolved.path, std::nullopt}, {resolved.format, {}},
                          styledTexts(), SaveKind::styled);
    });
}

// Unlike a plain save it checks that the editor's folder still exists, and it never prompts. The
// name comes from of() and not freePath(), so a file of that name may already be there.
QString ExportActions::suggestedSaveAsPath() {
    QString folder;
    if (saveFolderPath_ && QFileInfo(*saveFolderPath_).isDir()) {
        folder = *saveFolderPath_;
    } else if (const std::optional<QString> stored = services_.host.resolveSaveFolder()) {
        folder = *stored;
    } else {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        folder = QFileInfo(pictures).isDir() ? pictures : services_.desktopFolder;
    }
    return QDir(folder).filePath(ExportFileName::of(ExportFileName::styledPrefix, clock_()));
}

// Does not go through whenRedacted(), so it starts even while the text is being read or after that
// failed.
void ExportActions::saveOriginalImage() {
    saveInBackground(model_.originalImage(), ExportFileName::originalPrefix, originalTexts(),
                     SaveKind::original);
}

bool ExportActions::copyImageToClipboard(const QImage& image) {
    // The null test comes first, so an empty picture never reaches the clipboard.
    if (image.isNull() || !services_.clipboard.writeImage(image)) {
        logLine(QStringLiteral("❌ Failed to copy image to clipboard"));
        return false;
    }
    logLine(QStringLiteral("📋 Copied styled image to clipboard"));
    return true;
}

void ExportActions::copyStyledImage() {
    whenRedacted([this] { copyStyledImageNow(); });
}

// Keeps the order of finishSave(): signal, hook, then a card only if the window stays. A failed
// copy raises no card here, just the signal and the log line.
void ExportActions::copyStyledImageNow() {
    if (!copyImageToClipboard(exportImage())) {
        emit exportFailed();
        return;
    }
    emit exportSucceeded();
    if (model_.onCopy) {
        model_.onCopy();
    }
    if (!services_.host.closeOnCopyEnabled()) {
        flashCopyCard();
    }
}

// A failure is only logged, and success sends no exportSucceeded, as the edits are not in this
// picture.
void ExportActions::copyOriginalImage() {
    if (copyImageToClipboard(model_.originalImage())) {
        flashCopyCard();
    }
}

// Writes on the calling thread, since a drag or share needs the path as soon as this returns.
std::optional<QString> ExportActions::writeHandOffFile(const QImage& image) {
    const std::optional<QString> folder = platform::PrivateTempDir::path();
    if (!folder) {
        logLine(QStringLiteral("❌ No private folder for the image file to hand over"));
        return std::nullopt;
    }
    // A second hand-off within the same second gets a “ (2)” name, so the file already handed over
    // is not replaced.
    const QString path = ExportFileName::freePath(*folder, ExportFileName::styledPrefix, clock_());
    if (const std::optional<QString> error = imageio::ImageFile::savePng(image, path)) {
        logLine(QStringLiteral("❌ Failed to write the image file to hand over: ") + *error);
        return std::nullopt;
    }
    return path;
}

void ExportActions::postSaveNotification(const QString& title, const QString& body) {
    services_.notifier.notify(title, body);
}

void ExportActions::flashSaveCard() {
    flash(&ExportActions::showSavePopup_);
}

void ExportActions::flashCopyCard() {
    flash(&ExportActions::showCopyPopup_);
}

void ExportActions::flash(bool ExportActions::*flag) {
    this->*flag = true;
    emit cardsChanged();
    // Each flash ends on its own clock, without looking at later flashes: after quick repeats
    // the card goes 2 seconds after the first.
    QPointer<ExportActions> self(this);
    scheduler_(cardDurationMs, [self, flag] {
        if (self) {
            self->*flag = false;
            emit self->cardsChanged();
        }
    });
}

}  // namespace tavelo::editor
