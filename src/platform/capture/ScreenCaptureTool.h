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

    // The first installed tool for this session (Wayland or X11), or one that captures
    // nothing when none is installed.
    static std::unique_ptr<ScreenCaptureTool> detect();
};

}  // namespace tavelo::platform
