#pragma once

namespace tavelo::intake {

// The ways to take a screenshot.
enum class CaptureMode {
    editScreen,    // whole screen, then the editor (captureScreenshotAndEdit)
    clipboard,     // whole screen, straight to the clipboard (captureScreenshotToClipboard)
    selectArea,    // an area the user picks, then the editor (captureSelectedAreaAndEdit)
    textFromArea,  // an area the user picks, its text read and copied to the clipboard
};

}  // namespace tavelo::intake
