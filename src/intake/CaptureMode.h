#pragma once

#include <optional>

#include <QStringView>

namespace tavelo::intake {

// The ways to take a screenshot.
enum class CaptureMode {
    editScreen,    // whole screen, then the editor (captureScreenshotAndEdit)
    clipboard,     // whole screen, straight to the clipboard (captureScreenshotToClipboard)
    selectArea,    // an area the user picks, then the editor (captureSelectedAreaAndEdit)
    textFromArea,  // an area the user picks, its text read and copied to the clipboard
};

// The mode of `tavelo capture NAME` and of the instance bus's Capture call.
inline std::optional<CaptureMode> captureModeNamed(QStringView name) {
    if (name == u"edit") {
        return CaptureMode::editScreen;
    }
    if (name == u"clipboard") {
        return CaptureMode::clipboard;
    }
    if (name == u"area") {
        return CaptureMode::selectArea;
    }
    if (name == u"text") {
        return CaptureMode::textFromArea;
    }
    return std::nullopt;
}

// The name captureModeNamed reads as `mode` (`tavelo capture NAME`).
inline const char* captureModeName(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::clipboard:
            return "clipboard";
        case CaptureMode::selectArea:
            return "area";
        case CaptureMode::textFromArea:
            return "text";
        case CaptureMode::editScreen:
        default:
            return "edit";
    }
}

// The names captureModeNamed knows, for messages.
inline constexpr const char* captureModeNames = "edit, clipboard, area or text";

}  // namespace tavelo::intake
