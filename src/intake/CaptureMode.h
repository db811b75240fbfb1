#pragma once

namespace tavelo::intake {

// The three ways to take a screenshot.
enum class CaptureMode {
    editScreen,  // whole screen, then the editor (captureScreenshotAndEdit)
    clipboard,   // whole screen, straight to the clipboard (captureScreenshotToClipboard)
    selectArea,  // an area the user picks, then the editor (captureSelectedAreaAndEdit)
};

}  // namespace tavelo::intake
