#pragma once

#include <memory>

#include <QString>

namespace tavelo::platform {

// The desktop's own screenshot tool, run as a child process that writes one PNG file.
class ScreenCaptureTool {
public:
    enum class Region {
        primaryScreen,    // the whole primary screen, without the tool's own sound
        interactiveArea,  // an area or window the user picks; Escape cancels
    };

    virtual ~ScreenCaptureTool() = default;

    // Runs the tool and waits for it. Whether a capture happened is told by the file alone:
    // callers remove the old file first and load the new one afterwards.
    virtual void capture(Region region, const QString& outputPath) = 0;
    // What is being used, for diagnostics ("maim", "portal", "none").
    virtual QString name() const = 0;
    // Why the last capture gave no file, in words for the user ("the desktop refused …");
    // empty when it worked or the tool cannot tell.
    virtual QString lastFailure() const { return QString(); }

    // The first installed tool of a Wayland or an X11 session; null when none is installed.
    static std::unique_ptr<ScreenCaptureTool> firstInstalledForWayland();
    static std::unique_ptr<ScreenCaptureTool> firstInstalledForX11();
};

}  // namespace tavelo::platform
