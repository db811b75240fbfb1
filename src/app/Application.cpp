#include "app/Application.h"

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "app/AppearanceController.h"
#include "app/CaptureOutput.h"
#include "app/ReadableStyle.h"
#include "app/ResourceLocator.h"
#include "app/TrayProgram.h"
#include "cli/CommandLine.h"
#include "editor/tips/TipStore.h"
#include "editor/window/EditorWindow.h"
#include "editor/window/FileDialogs.h"
#include "imageio/ImageFile.h"
#include "imageio/InputFile.h"
#include "intake/SaveFolderAccess.h"
#include "intake/ScreenshotCapture.h"
#include "platform/ApplicationId.h"
#include "platform/ControlCharacters.h"
#include "platform/LogLine.h"
#include "platform/PlatformLoader.h"
#include "platform/appearance/ColorSchemeSource.h"
#include "platform/capture/ScreenCaptureTool.h"
#include "platform/capture/ScreenReader.h"
#include "platform/clipboard/ClipboardWriter.h"
#include "platform/files/PrivateTempDir.h"
#include "platform/files/SettingsStore.h"
#include "platform/hotkeys/GlobalHotkeyService.h"
#include "platform/network/DocumentStoreClient.h"
#include "platform/notify/CaptureSound.h"
#include "platform/notify/DbusDesktopNotifier.h"
#include "platform/session/InstanceBus.h"
#include "platform/session/LoginItemService.h"
#include "platform/share/ShareTargets.h"

namespace tavelo::app {

using editor::EditorWindow;

namespace {

using platform::InstanceBus;

int failure(const QString& message) {
    std::fprintf(stderr, "tavelo: %s\n",
                 qUtf8Printable(platform::escapeControlCharacters(message)));
    return 1;
}

// The widget of a top-level window, for a dialog that must belong to it: a dialog parented to
// the window is transient for it, so the window manager keeps it above (the editor stays on
// top of other windows) and the window waits for it.
QWidget* widgetOf(QWindow* window) {
    if (window == nullptr) {
        return nullptr;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) {
            return widget;
        }
    }
    return nullptr;
}

std::optional<QString> chooseFolder(const intake::SaveFolderAccess::Prompt& prompt) {
    const QString folder = editor::FileDialogs::existingFolder(
        widgetOf(prompt.over), intake::SaveFolderAccess::chooserMessage, prompt.startFolder);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

// The real facilities of this session, kept alive for the whole run.
struct SessionPlatform {
    platform::SettingsStore settings;
    // Before any window: the first one already shows in the palette the user wants.
    AppearanceController appearance{settings, platform::PlatformLoader::createColorSchemeSource()};
    std::unique_ptr<platform::GlobalHotkeyService> hotkeys =
        platform::PlatformLoader::createHotkeyService();
    std::unique_ptr<platform::ScreenCaptureTool> tool =
        platform::PlatformLoader::createCaptureTool();
    std::unique_ptr<platform::ScreenReader> screenReader =
        platform::PlatformLoader::createScreenReader();
    std::unique_ptr<platform::CaptureSound> sound =
        platform::CaptureSound::create(ResourceLocator::captureSound());
    std::unique_ptr<platform::ClipboardWriter> clipboard =
        platform::PlatformLoader::createClipboardWriter();
    std::unique_ptr<platform::LoginItemService> autostart =
        platform::PlatformLoader::createLoginItemService(
            QString::fromLatin1(platform::applicationId), QCoreApplication::applicationFilePath());
    platform::DbusDesktopNotifier notifier;
    std::unique_ptr<platform::ShareTargets> shareTargets = platform::ShareTargets::create();
    editor::TipStore tips{editor::TipStore::defaultPath()};
    std::unique_ptr<platform::DocumentStoreClient> documentStore =
        platform::DocumentStoreClient::create(settings);

    TrayProgram::Platform forTrayProgram() {
        QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // Where GNOME and KDE save the screenshots of their own Print Screen key.
        QString screenshots = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) +
                              QStringLiteral("/Screenshots");
        return TrayProgram::Platform{settings,
                                     *hotkeys,
                                     *tool,
                                     *sound,
                                     *clipboard,
                                     *autostart,
                                     platform::PrivateTempDir::path(),
                                     desktop,
                                     &chooseFolder,
                                     notifier,
                                     *shareTargets,
                                     tips,
                                     documentStore.get(),
                                     screenReader.get(),
                                     [this] { appearance.apply(); },
                                     editor::DraftFolder::defaultPath(),
                                     screenshots};
    }
};

void setApplicationIdentity() {
    QCoreApplication::setOrganizationName(QStringLiteral("Tavelo"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavelo"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(platform::applicationId));
    // Outside a desktop session Qt knows no icon theme; the symbols then come from Adwaita.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // The installed icon where the theme has it, else the logo built into the program.
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(platform::applicationId),
                                                    QIcon(QStringLiteral(":/tavelo/logo.png"))));
    ReadableStyle::install();
}

// Hands a request to the running instance. Absent when none runs; otherwise the exit code.
std::optional<int> handToRunningInstance(const QString& method, const QString& argument = {}) {
    const std::optional<QString> refusal = InstanceBus::callRunningInstance(method, argument);
    if (!refusal) {
        return std::nullopt;
    }
    return refusal->isEmpty() ? 0 : failure(*refusal);
}

int runTrayProgram(int argc, char** argv) {
    if (!platform::PlatformLoader::canOpenWindows()) {
        QCoreApplication core(argc, argv);
        if (std::optional<int> handed = handToRunningInstance(QStringLiteral("ShowHome"))) {
            return *handed;
        }
        return failure(
            QStringLiteral("no display to run on (DISPLAY and WAYLAND_DISPLAY are unset)"));
    }
    QApplication application(argc, argv);
    setApplicationIdentity();
    QApplication::setQuitOnLastWindowClosed(false);

    InstanceBus bus;
    switch (bus.claim()) {
        case InstanceBus::Claim::alreadyRunning: {
            const std::optional<int> handed = handToRunningInstance(QStringLiteral("ShowHome"));
            return handed.value_or(0);
        }
        case InstanceBus::Claim::noBus:
            platform::logLine(QStringLiteral(
                "⚠️ No D-Bus session bus: `tavelo capture` and `tavelo edit` cannot reach this "
                "instance"));
            break;
        case InstanceBus::Claim::claimed:
            break;
    }

    SessionPlatform session;
    // The tray program stays to answer a click on a notification's "Open" or "Show in Folder".
    session.notifier.offerFileActions();
    TrayProgram tray(session.forTrayProgram());
    bus.showHome = [&tray] { tray.showHomeWindow(); };
    bus.capture = [&tray](const QString& name) -> QString {
        const std::optional<intake::CaptureMode> mode = intake::captureModeNamed(name);
        if (!mode) {
            return QStringLiteral("unknown capture mode '%1' (use %2)")
                .arg(name, QLatin1String(intake::captureModeNames));
        }
        // Captures never overlap: a second one is refused at once, in words the caller prints.
        if (tray.isCapturing()) {
            return QStringLiteral("a capture is already running; finish or cancel it first");
        }
        // Answer the caller first: the capture tool may wait for the user.
        QTimer::singleShot(0, &tray, [&tray, mode] {
            tray.capture(*mode, intake::ScreenshotCapture::Trigger::command);
        });
        return QString();
    };
    bus.edit = [&tray](const QString& path, const InstanceBus::Reply& reply) {
        tray.editFile(path, [reply](const std::optional<QString>& refusal) {
            reply(refusal.value_or(QString()));
        });
    };
    tray.start();
    return application.exec();
}

// Without a running instance, a capture or edit request opens its own editor and ends with it.
int runOnce(int argc, char** argv, const std::function<int(TrayProgram&)>& job) {
    if (!platform::PlatformLoader::canOpenWindows()) {
        return failure(
            QStringLiteral("no display to run on (DISPLAY and WAYLAND_DISPLAY are unset)"));
    }
    QApplication application(argc, argv);
    setApplicationIdentity();
    SessionPlatform session;
    TrayProgram tray(session.forTrayProgram());
    const int started = job(tray);
    if (started != 0) {
        return started;
    }
    return application.exec();
}

// Ends the process once its editor has closed. A picture copied in the editor stays on the
// clipboard: X11 (and Qt's Wayland clipboard) hand it over only while its owner lives, so the
// process serves it, windowless, until another program takes the clipboard. wl-copy serves from
// a process of its own, and then nothing is owned here.
void endWithEditor(EditorWindow* window) {
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(
        window, &EditorWindow::willClose, qApp,
        [] {
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (platform::PlatformLoader::toolkitDisplayServer() == platform::DisplayServer::none ||
                !clipboard->ownsClipboard()) {
                QCoreApplication::quit();
                return;
            }
            platform::logLine(QStringLiteral(
                "📋 Keeping the copied image on the clipboard until something else is copied"));
            QObject::connect(clipboard, &QClipboard::dataChanged, qApp, [] {
                platform::logLine(
                    QStringLiteral("📋 Something else was copied; the copied image is let go"));
                QCoreApplication::quit();
            });
        },
        Qt::QueuedConnection);
}

// What is left to do once a capture has ended: nothing (the process goes on serving the
// clipboard or the editor) or the exit status.
std::optional<int> afterCapture(TrayProgram& tray, intake::CaptureMode mode) {
    if (mode == intake::CaptureMode::clipboard || mode == intake::CaptureMode::textFromArea) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (platform::PlatformLoader::toolkitDisplayServer() != platform::DisplayServer::x11) {
            // Elsewhere the clipboard writer leaves a server of its own behind.
            return 0;
        }
        if (!clipboard->ownsClipboard()) {
            return failure(QStringLiteral("no screenshot was copied"));
        }
        // X11 hands the picture over only while its owner lives: serve it until another
        // program takes the clipboard.
        QObject::connect(clipboard, &QClipboard::dataChanged, qApp, &QCoreApplication::quit);
        return std::nullopt;
    }
    if (!tray.editorWindow()) {
        return failure(QStringLiteral("no screenshot was taken"));
    }
    endWithEditor(tray.editorWindow());
    return std::nullopt;
}

int runCapture(int argc, char** argv, const QString& modeName, const cli::CaptureOptions& options) {
    // Waited here, before anything else: the running instance, asked afterwards, captures at
    // once.
    if (options.delayMs > 0) {
        QThread::msleep(options.delayMs);
    }
    // The tray program's D-Bus call knows modes only; a region, a screen or an output of this
    // command's own are captured here.
    if (options.endsInTheProgram() && !options.request.region && !options.request.screen) {
        QCoreApplication core(argc, argv);
        if (std::optional<int> handed =
                handToRunningInstance(QStringLiteral("Capture"), modeName)) {
            return *handed;
        }
    }
    if (options.raw) {
        // Standard output carries the picture: the program's log lines go to standard error.
        platform::setLogSink(
            [](const QString& line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); });
    }
    return runOnce(argc, argv, [options](TrayProgram& tray) {
        auto written = std::make_shared<std::optional<CaptureOutput::Written>>();
        if (!options.endsInTheProgram()) {
            tray.receiveCapturesInstead([options, written](const QImage& image) {
                *written = CaptureOutput::write(image, options);
            });
        }
        // Queued: the capture may end before the event loop runs, and only a running loop can
        // be told to exit.
        QObject::connect(
            &tray, &TrayProgram::captureEnded, qApp,
            [&tray, options, written] {
                const QString reason =
                    tray.screenshotCapture() ? tray.screenshotCapture()->failure() : QString();
                if (!reason.isEmpty()) {
                    QCoreApplication::exit(failure(reason));
                    return;
                }
                if (options.endsInTheProgram()) {
                    if (const std::optional<int> status =
                            afterCapture(tray, options.request.mode)) {
                        QCoreApplication::exit(*status);
                    }
                    return;
                }
                if (!*written) {
                    QCoreApplication::exit(failure(QStringLiteral("no screenshot was taken")));
                } else if ((*written)->error) {
                    QCoreApplication::exit(failure(*(*written)->error));
                } else {
                    if (!options.raw && !(*written)->savedPath.isEmpty()) {
                        std::printf("%s\n", qUtf8Printable((*written)->savedPath));
                    }
                    QCoreApplication::exit(0);
                }
            },
            Qt::QueuedConnection);
        tray.capture(options.request, intake::ScreenshotCapture::Trigger::command);
        return 0;
    });
}

// A FIFO or standard input can be read only once, here; the editor, maybe in the running
// instance, gets a private copy of what came through it.
std::optional<QString> copyStreamToPrivateFile(const QString& file, QString* error) {
    const imageio::InputFile::Read read = imageio::InputFile::read(
        file, imageio::ImageFile::kLimitBytes, imageio::InputFile::Accept::alsoStreams);
    if (!read.error.isEmpty()) {
        *error = read.error;
        return std::nullopt;
    }
    const QString folder = platform::PrivateTempDir::path().value_or(QString());
    if (folder.isEmpty()) {
        *error = QStringLiteral("no private folder to keep it in");
        return std::nullopt;
    }
    const QString copy = QDir(folder).filePath(QStringLiteral("edited-stream.img"));
    QSaveFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(read.bytes) != read.bytes.size() ||
        !out.commit()) {
        *error = out.errorString();
        return std::nullopt;
    }
    return copy;
}

int runEdit(int argc, char** argv, const QString& file) {
    const QFileInfo info(file);
    QString path = info.absoluteFilePath();
    // What can be told without opening the file is told here, even without a display.
    if (file != u"-" && !info.exists()) {
        return failure(QStringLiteral("cannot read '%1': no such file").arg(file));
    }
    if (info.isDir()) {
        return failure(QStringLiteral("cannot read '%1': is a directory").arg(file));
    }
    if (info.isFile() && !info.isReadable()) {
        return failure(QStringLiteral("cannot read '%1': permission denied").arg(file));
    }
    if (!info.isFile()) {
        QString error;
        const std::optional<QString> copy = copyStreamToPrivateFile(file, &error);
        if (!copy) {
            return failure(QStringLiteral("cannot read '%1': %2").arg(file, error));
        }
        path = *copy;
    }
    {
        QCoreApplication core(argc, argv);
        if (std::optional<int> handed = handToRunningInstance(QStringLiteral("Edit"), path)) {
            return *handed;
        }
    }
    return runOnce(argc, argv, [path, file](TrayProgram& tray) {
        tray.editFile(path, [&tray, file](const std::optional<QString>& error) {
            if (error) {
                QCoreApplication::exit(
                    failure(QStringLiteral("cannot open '%1': %2").arg(file, *error)));
                return;
            }
            endWithEditor(tray.editorWindow());
        });
        return 0;
    });
}

}  // namespace

int runApplication(int argc, char** argv) {
    const cli::Invocation invocation = cli::parseCommandLine(cli::commandLineArguments(argc, argv));
    switch (invocation.kind) {
        case cli::Invocation::Kind::trayProgram:
            return runTrayProgram(argc, argv);
        case cli::Invocation::Kind::capture:
            return runCapture(argc, argv, invocation.arguments.first(), invocation.capture);
        case cli::Invocation::Kind::edit:
            return runEdit(argc, argv, invocation.arguments.first());
        default:
            return cli::runHeadlessCommand(invocation);
    }
}

}  // namespace tavelo::app
