#include "app/TrayProgram.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>

#include "app/DesktopScreenshotOffer.h"
#include "app/HomeWindow.h"
#include "app/ScreenshotPermissionPrompt.h"
#include "app/StatusMenu.h"
#include "app/TrayIconArt.h"
#include "editor/export/EditorDocument.h"
#include "editor/window/EditorView.h"
#include "editor/window/EditorWindow.h"
#include "home/HomeView.h"
#include "imageio/BackgroundImageLoad.h"
#include "imageio/ImageAllocator.h"
#include "intake/DesktopWatcher.h"
#include "intake/HotkeyRegistry.h"
#include "intake/ScreenshotCapture.h"
#include "platform/LogLine.h"
#include "platform/capture/ScreenCaptureTool.h"
#include "platform/capture/ScreenReader.h"
#include "platform/files/PrivateTempDir.h"
#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/session/TrayHostWatcher.h"
#include "platform/session/WindowPlacement.h"
#include "styling/Styling.h"
#include "update/UpdateChecker.h"
#include "update/UpdateNotice.h"
#include "update/UpdateSettings.h"

namespace tavelo::app {

using editor::EditorWindow;

using platform::logLine;
using Trigger = intake::ScreenshotCapture::Trigger;

namespace {
// How long a tray host that left the bus has to come back before the icon counts as gone.
constexpr int kTrayHostReturnMs = 3000;
}  // namespace

TrayProgram::TrayProgram(Platform platform, QObject* parent)
    : QObject(parent),
      platform_(std::move(platform)),
      launchAtLogin_(platform_.settings, platform_.loginItems),
      saveFolder_(platform_.settings, platform_.chooseFolder),
      hotkeys_(
          std::make_unique<intake::HotkeyRegistry>(platform_.settings, platform_.hotkeyService)),
      watcher_(new intake::DesktopWatcher(this)),
      desktopScreenshots_(std::make_unique<DesktopScreenshotOffer>(
          platform_.settings, platform_.notifier,
          [self = QPointer<TrayProgram>(this)](const QString& path) {
              if (self) {
                  self->editDesktopScreenshot(path);
              }
          })) {
    connect(watcher_, &intake::DesktopWatcher::screenshotArrived, this,
            [this](const QString& path, QSize size) { desktopScreenshots_->arrived(path, size); });
    // The registry listens for presses from the start; the keys themselves are registered
    // during start-up.
    connect(hotkeys_.get(), &intake::HotkeyRegistry::captureRequested, this,
            [this](intake::CaptureMode mode) { capture(mode, Trigger::hotkey); });
    connect(hotkeys_.get(), &intake::HotkeyRegistry::hotkeysChanged, this,
            &TrayProgram::setupStatusItem);
    if (platform_.workingDirectory) {
        capture_ = std::make_unique<intake::ScreenshotCapture>(
            platform_.settings, platform_.captureTool, platform_.sound, platform_.clipboard,
            *platform_.workingDirectory);
        capture_->setScreenReader(platform_.screenReader);
        connect(capture_.get(), &intake::ScreenshotCapture::imageCaptured, this,
                [this](const QImage& image) {
                    if (captureReceiver_) {
                        captureReceiver_(image);
                    } else {
                        showEditorWindow(image);
                    }
                });
        connect(capture_.get(), &intake::ScreenshotCapture::captureEnded, this,
                &TrayProgram::captureEnded);
        // Seen where the user looks: a hot key or the tray menu has no window to say it in.
        connect(capture_.get(), &intake::ScreenshotCapture::nothingCaptured, this,
                [this](const QString& reason) {
                    platform_.notifier.notify(QStringLiteral("No Screenshot Taken"),
                                              reason.left(1).toUpper() + reason.mid(1) + u'.');
                });
        // The portal's question comes only where the portal is the first way to the screen (not
        // where KWin's own capture serves and the portal is only its fallback).
        const bool viaPortal = platform_.screenReader
                                   ? platform_.screenReader->name().startsWith(u"portal")
                                   : platform_.captureTool.name() == u"portal";
        permissionPrompt_ = new ScreenshotPermissionPrompt(platform_.notifier, viaPortal, this);
        connect(capture_.get(), &intake::ScreenshotCapture::captureEnded, this, [this] {
            permissionPrompt_->afterFailure(capture_->failure(), [this, last = lastRequest_] {
                capture(last.first, last.second);
            });
        });
    }
    if (update::updateCheckBuiltIn && platform_.documentStore) {
        updateChecker_ = std::make_unique<update::UpdateChecker>(*platform_.documentStore);
        updateNotice_ = std::make_unique<update::UpdateNotice>(*updateChecker_);
    }
}

TrayProgram::~TrayProgram() {
    // Editors still open at the end keep their drafts (none of them was closed clean).
    for (const QPointer<EditorWindow>& window : editorWindows_) {
        delete window.data();
    }
    delete homeWindow_;
    delete statusMenu_;
}

EditorWindow* TrayProgram::editorWindow() const {
    const std::vector<EditorWindow*> open = editorWindows();
    return open.empty() ? nullptr : open.back();
}

std::vector<EditorWindow*> TrayProgram::editorWindows() const {
    std::vector<EditorWindow*> open;
    for (const QPointer<EditorWindow>& window : editorWindows_) {
        if (window) {
            open.push_back(window);
        }
    }
    return open;
}

bool TrayProgram::closeEditorWindows() {
    for (EditorWindow* window : editorWindows()) {
        if (!window->close()) {
            return false;
        }
    }
    return true;
}

HomeWindow* TrayProgram::homeWindow() const {
    return homeWindow_;
}

void TrayProgram::start() {
    // The document-store client needs no set-up, and there is no Dock to leave: the first
    // steps of the sequence have nothing to do here.
    if (platform::settings::showHomeOnLogin.read(platform_.settings)) {
        showHomeWindow();
    }
    logLine(QStringLiteral("🔍 Tavelo is listening for screenshot events"));
    watcher_->startMonitoringFolder(platform_.desktopFolder);
    logLine(QStringLiteral("🗂 Watching Desktop folder for changes"));
    if (!platform_.screenshotsFolder.isEmpty()) {
        watcher_->startMonitoringFolderOnceItExists(platform_.screenshotsFolder);
    }
    hotkeys_->registerHotkeys();
    setupStatusItem();
    launchAtLogin_.syncAtStartup();
    if (homeWindow_) {
        homeWindow_->activateWindow();
    }
    if (!resolveSaveFolder()) {
        promptForSaveFolder();
    }
    offerLeftOverDrafts();
}

void TrayProgram::setupStatusItem() {
    if (!statusItem_) {
        statusItem_ = new QSystemTrayIcon(TrayIconArt::icon(), this);
        statusItem_->setToolTip(QStringLiteral("Tavelo"));
        // A click on the icon opens the menu, as the right button does.
        connect(statusItem_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger && statusMenu_) {
                        statusMenu_->popup(QCursor::pos());
                    }
                });
        statusItem_->show();
    }
    StatusMenu::Actions actions;
    actions.showHome = [this] { showHomeWindow(); };
    actions.toggleLaunchAtLogin = [this](QAction* item) { toggleLaunchAtLogin(item); };
    const auto fromMenu = [this](intake::CaptureMode mode) {
        return [this, mode] { afterMenuIsGone([this, mode] { capture(mode, Trigger::menu); }); };
    };
    actions.takeScreenshotAndEdit = fromMenu(intake::CaptureMode::editScreen);
    actions.copyToClipboard = fromMenu(intake::CaptureMode::clipboard);
    actions.selectArea = fromMenu(intake::CaptureMode::selectArea);
    actions.copyTextFromArea = fromMenu(intake::CaptureMode::textFromArea);
    // Quitting asks about each editor's unsaved changes, as closing it does; one kept open
    // keeps the program running.
    actions.quit = [this] {
        if (closeEditorWindows()) {
            QCoreApplication::quit();
        } else {
            logLine(QStringLiteral("↩️ Not quitting: an editor has unsaved changes"));
        }
    };
    QMenu* menu = StatusMenu::build(
        actions, launchAtLogin_.isEnabled(),
        {hotkeys_->hotkeyConfig(), hotkeys_->clipboardHotkeyConfig(),
         hotkeys_->selectHotkeyConfig(), hotkeys_->config(intake::HotkeyType::textFromArea)});
    statusItem_->setContextMenu(menu);
    if (statusMenu_) {
        statusMenu_->deleteLater();
    }
    statusMenu_ = menu;

    if (!trayChecked_) {
        trayChecked_ = true;
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            noticeMissingTray();
        } else {
            trayHostWatcher_ = new platform::TrayHostWatcher(this);
            connect(trayHostWatcher_, &platform::TrayHostWatcher::trayHostLeft, this, [this] {
                // A panel that restarts is back within a moment; one that stays away leaves
                // the icon nowhere to show.
                QTimer::singleShot(kTrayHostReturnMs, this, [this] {
                    if (!trayHostWatcher_->trayHostPresent()) {
                        noticeMissingTray();
                    }
                });
            });
        }
    }
}

namespace {
// Long enough for a menu to be gone from the screen: a tray host that draws the menu itself fades
// it out (GNOME Shell's takes 150 ms), and the windows under ours draw themselves again within a
// few frames. Short against what a capture from the menu takes anyway.
constexpr int kMenuRepaintMs = 200;
}  // namespace

void TrayProgram::afterMenuIsGone(std::function<void()> capture) {
    // An item is triggered while its menu is still on screen (ours, or the one a tray host drew
    // for it); what was under the menu repaints only after it is gone.
    QPointer<QMenu> menu = statusMenu_;
    auto pending = std::make_shared<std::function<void()>>(std::move(capture));
    const auto wait = [this, pending] {
        if (*pending) {
            QTimer::singleShot(kMenuRepaintMs, this, std::exchange(*pending, nullptr));
        }
    };
    if (menu && menu->isVisible()) {
        // Closed, or rebuilt while open: either way it is off the screen.
        connect(menu, &QMenu::aboutToHide, this, wait, Qt::SingleShotConnection);
        connect(menu, &QObject::destroyed, this, wait, Qt::SingleShotConnection);
        return;
    }
    wait();
}

void TrayProgram::noticeMissingTray() {
    // Without a tray the menu is out of reach: the home window's capture buttons stand in for
    // it, and the hot keys and `tavelo capture` keep working. How to get back to it is said
    // once; after that a start follows "Show this window after login".
    const bool told = platform::settings::noTrayNoteSeen.read(platform_.settings);
    logLine(told ? QStringLiteral("⚠️ No system tray is available; Tavelo keeps running")
                 : QStringLiteral("⚠️ No system tray is available; Tavelo keeps running and "
                                  "shows its home window"));
    if (told) {
        return;
    }
    if (!homeWindow_ || !homeWindow_->isVisible()) {
        showHomeWindow();
    }
    homeWindow_->view().showNoTrayNote();
}

void TrayProgram::showHomeWindow() {
    logLine(QStringLiteral("🏠 Home window opened"));
    // Also one that stepped aside for a capture from its own buttons.
    if (homeWindow_) {
        homeWindow_->show();
        homeWindow_->raise();
        homeWindow_->activateWindow();
        return;
    }
    auto* window = new HomeWindow(*this);
    connect(window, &HomeWindow::willClose, this, &TrayProgram::editorWindowClosing);
    window->show();
    window->raise();
    window->activateWindow();
    homeWindow_ = window;
}

void TrayProgram::followFocusForFloating() {
    if (floatFollowsFocus_) {
        return;
    }
    floatFollowsFocus_ = true;
    // The floating editor steps back while the user brings the home window forward, so it
    // never hides it, and floats again once they turn to anything else.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        const bool homeInFront =
            homeWindow_ && focused != nullptr && focused == homeWindow_->windowHandle();
        for (EditorWindow* window : editorWindows()) {
            window->setFloating(!homeInFront);
        }
    });
}

void TrayProgram::showEditorWindow(const QImage& image) {
    openEditor(image, true);
}

EditorWindow* TrayProgram::openEditor(const QImage& image, bool newDraft) {
    // An editor with nothing to lose makes way for the new one, as it always has; one with
    // unsaved changes stays, and the new one opens beside it.
    std::optional<QPoint> beside;
    for (EditorWindow* open : editorWindows()) {
        if (open->editor().document().hasUnsavedChanges() || !open->close()) {
            beside = open->frameGeometry().topLeft();
        }
    }
    const std::optional<QString> folder = resolveSaveFolder();
    auto* window = new EditorWindow(
        image, folder, *this,
        editor::EditorServices{platform_.clipboard, platform_.notifier, platform_.shareTargets,
                               platform_.tips, platform_.settings, platform_.desktopFolder});
    if (newDraft && !platform_.draftFolder.isEmpty()) {
        if (const std::optional<editor::HeldDraft> held =
                editor::DraftFolder(platform_.draftFolder).create()) {
            window->editor().document().keepDraft(*held);
        }
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    window->setMinimumSize(EditorWindow::minimumSizeFor(available.size()));
    window->resize(EditorWindow::initialSize(image.size(), available.size()));
    connect(window, &EditorWindow::willClose, this, &TrayProgram::editorWindowClosing);
    followFocusForFloating();
    window->winId();
    platform::WindowPlacement::showOnAllWorkspaces(window->windowHandle());
    platform::WindowPlacement::floatOnTilingDesktops(window->windowHandle());
    window->show();
    window->raise();
    window->activateWindow();
    window->fitInto(available, beside);
    if (!beside) {
        // Where no window can be looked up from outside (Wayland), this line tells the editor is
        // up, and when.
        logLine(QStringLiteral("🪟 Editor opened"));
    } else {
        logLine(QStringLiteral("🪟 New editor opened beside %1 with unsaved changes")
                    .arg(editorWindows().size() == 1
                             ? QStringLiteral("1 editor")
                             : QStringLiteral("%1 editors").arg(editorWindows().size())));
    }
    QPointer<EditorWindow> weak(window);
    editorWindows_.emplace_back(window);

    // The hooks hold the window weakly and act on a later turn, never inside the editor's own
    // action.
    styling::StyleModel& model = window->model();
    model.onSave = [this, weak] {
        QTimer::singleShot(0, this, [this, weak] {
            if (weak && closeOnSaveEnabled()) {
                weak->close();
            }
        });
    };
    model.onCopy = [this, weak] {
        QTimer::singleShot(0, this, [this, weak] {
            if (weak && closeOnCopyEnabled()) {
                weak->close();
            }
        });
    };
    model.onDrag = [this, weak] {
        QTimer::singleShot(0, this, [weak] {
            if (weak) {
                weak->close();
            }
        });
    };
    return window;
}

namespace {
constexpr int kStragglerDelayMs = 2000;
}  // namespace

void TrayProgram::editorWindowClosing(QWidget* window) {
    const auto editor = std::find(editorWindows_.begin(), editorWindows_.end(), window);
    if (window && editor != editorWindows_.end()) {
        editorWindows_.erase(editor);
        window->disconnect(this);
        // Once the editor and its images are gone, their memory goes back to the system: the
        // tray program lives on, idle, for hours.
        connect(window, &QObject::destroyed, this, [this] {
            imageio::returnFreedImageMemory();
            // Renderings and saves still finishing on worker threads release theirs a moment
            // later.
            QTimer::singleShot(kStragglerDelayMs, this, [] { imageio::returnFreedImageMemory(); });
        });
        window->deleteLater();
    }
    if (window && window == homeWindow_) {
        homeWindow_ = nullptr;
        window->disconnect(this);
        window->deleteLater();
        QTimer::singleShot(0, this, [] { logLine(QStringLiteral("🏁 Home window closed")); });
    }
}

void TrayProgram::toggleLaunchAtLogin(QAction* item) {
    const std::optional<bool> enabled = launchAtLogin_.toggleFromMenu();
    if (enabled && item) {
        item->setChecked(*enabled);
    }
    // The home window's switch shows the stored wish at all times.
    if (enabled && homeWindow_) {
        homeWindow_->view().refreshSwitches();
    }
}

void TrayProgram::updateScreenshotHotkey(quint32 keyCode, quint32 modifierFlags) {
    hotkeys_->updateScreenshotHotkey(keyCode, modifierFlags);
}

void TrayProgram::updateClipboardHotkey(quint32 keyCode, quint32 modifierFlags) {
    hotkeys_->updateClipboardHotkey(keyCode, modifierFlags);
}

void TrayProgram::updateSelectAreaHotkey(quint32 keyCode, quint32 modifierFlags) {
    hotkeys_->updateSelectAreaHotkey(keyCode, modifierFlags);
}

void TrayProgram::updateTextFromAreaHotkey(quint32 keyCode, quint32 modifierFlags) {
    hotkeys_->updateHotkey(intake::HotkeyType::textFromArea, keyCode, modifierFlags);
}

bool TrayProgram::closeOnSaveEnabled() const {
    return platform::settings::closeOnSaveEnabled.read(platform_.settings);
}

bool TrayProgram::closeOnCopyEnabled() const {
    return platform::settings::closeOnCopyEnabled.read(platform_.settings);
}

void TrayProgram::launchAtLoginChangedFromHome(bool enabled) {
    launchAtLogin_.applyFromHome(enabled);
    // The tray menu's tick follows at once, not at the next rebuild.
    if (QAction* item = StatusMenu::launchAtLoginItem(statusMenu_)) {
        item->setChecked(launchAtLogin_.isEnabled());
    }
}

void TrayProgram::promptForSaveFolder() {
    if (homeWindow_) {
        homeWindow_->raise();
        homeWindow_->activateWindow();
    }
    promptForSaveFolder(homeWindow_ ? homeWindow_->windowHandle() : nullptr);
}

void TrayProgram::promptForSaveFolder(QWindow* over) {
    saveFolder_.promptForSaveFolder(over);
    // An editor may ask while the home window is open: its label follows.
    if (homeWindow_) {
        homeWindow_->view().refreshSaveFolder();
    }
}

void TrayProgram::copyLaunchAtLoginStatusIntoSetting() {
    launchAtLogin_.copyStatusIntoSetting();
}

void TrayProgram::appearanceChangedFromHome() {
    if (platform_.applyAppearance) {
        platform_.applyAppearance();
    }
}

void TrayProgram::startUpdateCheck(const QString& currentVersion) {
    if (updateNotice_ && platform::settings::checkForUpdatesEnabled.read(platform_.settings)) {
        updateNotice_->checkAndNotify(currentVersion);
    }
}

namespace {
// Long enough for the server to unmap the home window and for what lay under it (or the
// compositor) to repaint, so the window is not in the picture.
constexpr int kHomeStepAsideMs = 250;
}  // namespace

void TrayProgram::captureFromHome(intake::CaptureMode mode) {
    const QPointer<HomeWindow> home = homeWindow_;
    if (!home || !home->isVisible()) {
        capture(mode, Trigger::menu);
        return;
    }
    home->hide();
    QTimer::singleShot(kHomeStepAsideMs, this, [this, home, mode] {
        auto ended = std::make_shared<QMetaObject::Connection>();
        *ended = connect(this, &TrayProgram::captureEnded, this, [this, home, ended] {
            disconnect(*ended);
            if (!home || home != homeWindow_ || home->isVisible()) {
                return;
            }
            // Back behind an editor the capture opened, which keeps the keyboard.
            home->setAttribute(Qt::WA_ShowWithoutActivating, true);
            home->show();
            home->setAttribute(Qt::WA_ShowWithoutActivating, false);
            if (EditorWindow* editor = editorWindow()) {
                editor->raise();
                editor->activateWindow();
            }
        });
        capture(mode, Trigger::menu);
    });
}

void TrayProgram::captureScreenshotAndEdit() {
    capture(intake::CaptureMode::editScreen, Trigger::menu);
}

void TrayProgram::captureScreenshotToClipboard(bool fromHotkey) {
    capture(intake::CaptureMode::clipboard, fromHotkey ? Trigger::hotkey : Trigger::menu);
}

void TrayProgram::captureSelectedAreaAndEdit() {
    capture(intake::CaptureMode::selectArea, Trigger::menu);
}

bool TrayProgram::isCapturing() const {
    return capture_ && capture_->selecting();
}

void TrayProgram::capture(intake::CaptureMode mode, Trigger trigger) {
    capture(intake::CaptureRequest{mode, std::nullopt, std::nullopt}, trigger);
}

void TrayProgram::capture(const intake::CaptureRequest& request, Trigger trigger) {
    if (!capture_) {
        logLine(QStringLiteral("❌ No private working folder for screenshots; capture skipped"));
        emit captureEnded();
        return;
    }
    lastRequest_ = {request, trigger};
    permissionPrompt_->beforeCapture(
        [this, request, trigger] { capture_->capture(request, trigger); },
        [this] { emit captureEnded(); });
}

void TrayProgram::editFile(const QString& path, EditDone done) {
    if (styling::ProjectFile::hasProjectName(path)) {
        editProject(path, std::move(done));
        return;
    }
    imageio::BackgroundImageLoad::start(
        path, this, [this, path, done = std::move(done)](const imageio::ImageFile::Loaded& loaded) {
            if (loaded.image.isNull()) {
                done(loaded.error);
                return;
            }
            EditorWindow* window = openEditor(loaded.image, true);
            // A project of it is suggested under the picture's name, beside it; not for a
            // stream's private copy, whose name and folder mean nothing to the user.
            const std::optional<QString> privateFolder = platform::PrivateTempDir::path();
            if (!privateFolder ||
                QFileInfo(path).absolutePath() != QDir(*privateFolder).absolutePath()) {
                window->editor().document().setScreenshotFile(path);
            }
            done(std::nullopt);
        });
}

void TrayProgram::editDesktopScreenshot(const QString& path) {
    editFile(path, [this, path](const std::optional<QString>& refusal) {
        if (!refusal) {
            return;
        }
        // Moved or deleted since it was offered, most likely.
        logLine(QStringLiteral("❌ Cannot open %1: %2").arg(path, *refusal));
        platform_.notifier.notify(
            QStringLiteral("Screenshot Not Opened"),
            QStringLiteral("%1 could not be opened: %2").arg(QFileInfo(path).fileName(), *refusal));
    });
}

void TrayProgram::editProject(const QString& path, EditDone done) {
    // Read and checked whole on a worker thread; the editor opens only for a project that is
    // good throughout.
    QPointer<TrayProgram> self(this);
    QThreadPool::globalInstance()->start([self, path, done = std::move(done)] {
        styling::ProjectFile::Loaded loaded = styling::ProjectFile::load(path);
        QMetaObject::invokeMethod(
            qApp,
            [self, path, done, loaded = std::move(loaded)] {
                if (!self) {
                    return;
                }
                if (loaded.screenshot.isNull()) {
                    platform::logLine(
                        QStringLiteral("❌ Cannot open project %1: %2").arg(path, loaded.error));
                    done(loaded.error);
                    return;
                }
                EditorWindow* window = self->openEditor(loaded.screenshot, true);
                editor::EditorDocument& document = window->editor().document();
                document.openDocument(loaded.document);
                document.setProjectPath(path);
                done(std::nullopt);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace tavelo::app

namespace tavelo::app {

void TrayProgram::offerLeftOverDrafts() {
    if (platform_.draftFolder.isEmpty()) {
        return;
    }
    std::vector<editor::HeldDraft> drafts =
        editor::DraftFolder(platform_.draftFolder).claimLeftOvers();
    if (drafts.empty()) {
        return;
    }
    const auto count = static_cast<int>(drafts.size());
    logLine(QStringLiteral("📝 %1 left unsaved by an earlier run")
                .arg(count == 1 ? QStringLiteral("1 draft was")
                                : QStringLiteral("%1 drafts were").arg(count)));
    auto* box = new QMessageBox(
        QMessageBox::Question, QStringLiteral("Reopen Unsaved Screenshots"),
        count == 1 ? QStringLiteral("Tavelo ended before a screenshot you were editing was saved.")
                   : QStringLiteral("Tavelo ended before %1 screenshots you were editing were "
                                    "saved.")
                         .arg(count));
    box->setObjectName(QStringLiteral("reopenDrafts"));
    box->setInformativeText(
        QStringLiteral("Reopen opens each in an editor with its marks and style. Not Now asks "
                       "again at the next start; Discard deletes them."));
    QPushButton* reopen = box->addButton(QStringLiteral("Reopen"), QMessageBox::AcceptRole);
    QPushButton* discard = box->addButton(QMessageBox::Discard);
    QPushButton* later = box->addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    box->setDefaultButton(reopen);
    box->setEscapeButton(later);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The locks stay held while the question is open, so another Tavelo cannot take them too.
    auto held = std::make_shared<std::vector<editor::HeldDraft>>(std::move(drafts));
    connect(box, &QMessageBox::finished, this, [this, box, reopen, discard, held] {
        if (box->clickedButton() == reopen) {
            reopenDrafts(*held);
        } else if (box->clickedButton() == discard) {
            for (editor::HeldDraft& draft : *held) {
                editor::DraftFolder::remove(draft);
            }
            logLine(QStringLiteral("🗑 Drafts of an earlier run discarded"));
        } else {
            logLine(QStringLiteral("📝 Drafts kept for the next start"));
        }
        held->clear();
    });
    box->open();
    box->raise();
    box->activateWindow();
}

void TrayProgram::reopenDrafts(const std::vector<editor::HeldDraft>& drafts) {
    for (const editor::HeldDraft& draft : drafts) {
        const std::optional<editor::DraftFolder::Opened> opened = editor::DraftFolder::open(draft);
        if (!opened) {
            continue;
        }
        EditorWindow* window = openEditor(opened->screenshot, false);
        editor::EditorDocument& document = window->editor().document();
        if (const std::optional<QString> error = document.openDocument(opened->document)) {
            logLine(QStringLiteral("❌ Draft %1 reopened without its style: %2")
                        .arg(draft.path, *error));
        }
        // Nothing in it was ever saved: closing asks. The draft is handed over only now, with
        // the document in and unsaved, so the file is never taken for clean and removed.
        document.history().setUnsaved();
        document.keepDraft(draft);
        logLine(QStringLiteral("📝 Reopened draft %1 with %2 marks")
                    .arg(draft.path)
                    .arg(window->model().annotations().size()));
    }
}

}  // namespace tavelo::app
