#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include "app/LaunchAtLogin.h"
#include "editor/export/DraftFolder.h"
#include "editor/export/EditorHost.h"
#include "home/HomeActions.h"
#include "intake/CaptureMode.h"
#include "intake/CaptureRequest.h"
#include "intake/SaveFolderAccess.h"
#include "intake/ScreenshotCapture.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class QWindow;

namespace tavelo::platform {
class CaptureSound;
class ClipboardWriter;
class DesktopNotifier;
class DocumentStoreClient;
class GlobalHotkeyService;
class LoginItemService;
class ScreenCaptureTool;
class ScreenReader;
class SettingsStore;
class ShareTargets;
}  // namespace tavelo::platform

namespace tavelo::editor {
class EditorWindow;
class TipStore;
}  // namespace tavelo::editor

namespace tavelo::intake {
class DesktopWatcher;
class HotkeyRegistry;
}  // namespace tavelo::intake

namespace tavelo::platform {
class TrayHostWatcher;
}  // namespace tavelo::platform

namespace tavelo::update {
class UpdateChecker;
class UpdateNotice;
}  // namespace tavelo::update

namespace tavelo::app {

class DesktopScreenshotOffer;
class HomeWindow;
class ScreenshotPermissionPrompt;

// The hub of the tray program: the start-up sequence, the tray menu, the one editor window and
// the one home window, the hot keys, captures, the Desktop watcher and the save folder.
class TrayProgram : public QObject, public editor::EditorHost, public home::HomeActions {
    Q_OBJECT
public:
    // The operating-system facilities the program runs on; all outlive the tray.
    struct Platform {
        platform::SettingsStore& settings;
        platform::GlobalHotkeyService& hotkeyService;
        platform::ScreenCaptureTool& captureTool;
        platform::CaptureSound& sound;
        platform::ClipboardWriter& clipboard;
        platform::LoginItemService& loginItems;
        std::optional<QString> workingDirectory;  // absent: captures cannot run
        QString desktopFolder;
        intake::SaveFolderAccess::Chooser chooseFolder;
        platform::DesktopNotifier& notifier;
        platform::ShareTargets& shareTargets;
        editor::TipStore& tips;
        // Where the release information is read; absent: no update check.
        platform::DocumentStoreClient* documentStore = nullptr;
        // Reads the screen in process before the capture tool is tried; absent: the tool only.
        platform::ScreenReader* screenReader = nullptr;
        // Sets the palette the appearance setting asks for; absent: the palette stays.
        std::function<void()> applyAppearance = {};
        // Where each editor keeps a draft of its unsaved work (DraftFolder); empty: no drafts.
        QString draftFolder;
        // Where the desktop's own screenshot tool saves (Pictures/Screenshots), watched like the
        // Desktop once it exists; empty: the Desktop only.
        QString screenshotsFolder;
    };

    explicit TrayProgram(Platform platform, QObject* parent = nullptr);
    ~TrayProgram() override;

    void start();

    void setupStatusItem();
    void showHomeWindow();
    // Opens a new editor. Editors with unsaved changes stay open beside it; those with nothing
    // to lose make way for it.
    void showEditorWindow(const QImage& image);
    void editorWindowClosing(QWidget* window);
    // Closes every editor, asking about unsaved changes; false when one stays open.
    bool closeEditorWindows();
    // Offers to reopen the drafts that editors of an earlier run left (a crash, a killed
    // session); the question is answered later, without blocking.
    void offerLeftOverDrafts();
    void toggleLaunchAtLogin(QAction* item);

    void captureScreenshotAndEdit();
    void captureScreenshotToClipboard(bool fromHotkey);
    void captureSelectedAreaAndEdit();
    void capture(intake::CaptureMode mode, intake::ScreenshotCapture::Trigger trigger);
    void capture(const intake::CaptureRequest& request, intake::ScreenshotCapture::Trigger trigger);
    // Hands every captured image meant for the editor to `receiver` instead (`tavelo capture
    // --raw`, `--path`).
    using CaptureReceiver = std::function<void(const QImage&)>;
    void receiveCapturesInstead(CaptureReceiver receiver) {
        captureReceiver_ = std::move(receiver);
    }
    // Whether an area is being picked or a capture tool is waiting for the user.
    bool isCapturing() const;

    // From the home window (or at start): the chooser belongs to the home window.
    void promptForSaveFolder() override;
    // From an editor: the chooser belongs to the editor's window.
    void promptForSaveFolder(QWindow* over) override;
    std::optional<QString> resolveSaveFolder() override { return saveFolder_.resolveSaveFolder(); }
    bool closeOnSaveEnabled() const override;
    bool closeOnCopyEnabled() const override;

    // What the home window asks of the program.
    platform::SettingsStore& settingsStore() override { return platform_.settings; }
    void updateScreenshotHotkey(quint32 keyCode, quint32 modifierFlags) override;
    void updateClipboardHotkey(quint32 keyCode, quint32 modifierFlags) override;
    void updateSelectAreaHotkey(quint32 keyCode, quint32 modifierFlags) override;
    void updateTextFromAreaHotkey(quint32 keyCode, quint32 modifierFlags) override;
    void launchAtLoginChangedFromHome(bool enabled) override;
    void copyLaunchAtLoginStatusIntoSetting() override;
    void startUpdateCheck(const QString& currentVersion) override;
    void appearanceChangedFromHome() override;
    intake::HotkeyRegistry* hotkeyRegistry() override { return hotkeys_.get(); }
    // The home window steps off the screen before it is read, and comes back once the capture
    // is over.
    void captureFromHome(intake::CaptureMode mode) override;

    LaunchAtLogin& launchAtLogin() { return launchAtLogin_; }
    intake::HotkeyRegistry& hotkeys() { return *hotkeys_; }
    intake::DesktopWatcher& desktopWatcher() { return *watcher_; }
    // The most recently opened editor still open, and all of them, oldest first.
    editor::EditorWindow* editorWindow() const;
    std::vector<editor::EditorWindow*> editorWindows() const;
    HomeWindow* homeWindow() const;
    // The captures; null without a private working folder.
    intake::ScreenshotCapture* screenshotCapture() const { return capture_.get(); }
    QSystemTrayIcon* statusItem() const { return statusItem_; }
    QMenu* statusMenu() const { return statusMenu_; }

    // Loads a picture file on a worker thread and opens it in the editor; `done` gets nothing,
    // or the reason it could not be opened, from the event loop.
    using EditDone = std::function<void(const std::optional<QString>& refusal)>;
    // A .tavelo project opens with its style and annotations.
    void editFile(const QString& path, EditDone done);

signals:
    // A capture is over, whether or not it opened anything.
    void captureEnded();

private:
    // Runs `capture` once the tray menu it was chosen from has closed and the windows under it
    // have had a moment to repaint, so the menu is never in the picture.
    void afterMenuIsGone(std::function<void()> capture);
    void editProject(const QString& path, EditDone done);
    // A screenshot the desktop saved, when the user asks for it; a failure is told, not only
    // logged, since the user is waiting for the editor.
    void editDesktopScreenshot(const QString& path);
    // With a new draft of its own, or none yet (a reopened draft is handed over once its
    // document is in).
    editor::EditorWindow* openEditor(const QImage& image, bool newDraft);
    void reopenDrafts(const std::vector<editor::HeldDraft>& drafts);
    void followFocusForFloating();
    // No tray (at start, or its host left): the home window stands in for the menu, and how to
    // reach Tavelo is said once.
    void noticeMissingTray();

    Platform platform_;
    LaunchAtLogin launchAtLogin_;
    intake::SaveFolderAccess saveFolder_;
    std::unique_ptr<intake::HotkeyRegistry> hotkeys_;
    std::unique_ptr<intake::ScreenshotCapture> capture_;
    // Speaks for the desktop's screenshot permission; made with capture_.
    ScreenshotPermissionPrompt* permissionPrompt_ = nullptr;
    // The last capture asked for, tried again once a refused permission is reset.
    std::pair<intake::CaptureRequest, intake::ScreenshotCapture::Trigger> lastRequest_{};
    std::unique_ptr<update::UpdateChecker> updateChecker_;
    std::unique_ptr<update::UpdateNotice> updateNotice_;
    intake::DesktopWatcher* watcher_;
    std::unique_ptr<DesktopScreenshotOffer> desktopScreenshots_;
    QSystemTrayIcon* statusItem_ = nullptr;
    QMenu* statusMenu_ = nullptr;
    std::vector<QPointer<editor::EditorWindow>> editorWindows_;
    QPointer<HomeWindow> homeWindow_;
    bool floatFollowsFocus_ = false;
    bool trayChecked_ = false;
    platform::TrayHostWatcher* trayHostWatcher_ = nullptr;
    CaptureReceiver captureReceiver_;
};

}  // namespace tavelo::app
