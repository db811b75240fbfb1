#pragma once

#include <QString>

#include "ocr/TextReading.h"
#include "styling/Styling.h"

namespace tavelo::platform {
class ClipboardWriter;
class DesktopNotifier;
class SettingsStore;
class ShareTargets;
}  // namespace tavelo::platform

namespace tavelo::editor {

class TipStore;

// The facilities an editor window uses; all outlive it.
struct EditorServices {
    platform::ClipboardWriter& clipboard;
    platform::DesktopNotifier& notifier;
    platform::ShareTargets& shareTargets;
    TipStore& tips;
    // The program's settings: the annotation choices and the user's gradient presets.
    platform::SettingsStore& settings;
    QString desktopFolder;
    // Finds sensitive lines with text recognition when empty.
    styling::ScreenshotRedaction::Finder redactionFinder = {};
    // Reads the lines of text for "Copy Text"; the shared recogniser when empty.
    std::function<void(const QImage&, ocr::TextLinesCompletion)> textReader = {};
};

}  // namespace tavelo::editor
