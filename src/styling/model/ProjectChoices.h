#pragma once

#include <optional>
#include <vector>

#include <QJsonObject>
#include <QRect>
#include <QString>

namespace tavelo::styling {

class ScreenshotRedaction;

// What a project keeps of the editor beyond the style and the marks, so that it reopens as the
// user left it: the watermark switch and the redaction choices. Written beside "style" in the
// document:
//
//   "watermark": true,
//   "redaction": {"on": true, "foundOff": [[x, y, w, h], ...], "drawn": [[x, y, w, h], ...]}
//
// The found boxes are not kept: the text is read again on opening, so the boxes always cover the
// screenshot's text. The ones the user clicked off are kept by their rectangles, which the same
// screenshot's reading finds again. "style.redactionBoxes" stays as before (every box drawn at
// the time), which `tavelo style --document` and older projects read.
class ProjectChoices {
public:
    struct Redaction {
        bool on = false;
        std::vector<QRect> foundOff;
        std::vector<QRect> drawn;
        friend bool operator==(const Redaction&, const Redaction&) = default;
    };

    // Absent in a project written before these were kept.
    std::optional<bool> watermark;
    std::optional<Redaction> redaction;
    friend bool operator==(const ProjectChoices&, const ProjectChoices&) = default;

    // The choices of an editor now: the shared watermark switch and `redaction`'s choices.
    static ProjectChoices of(const ScreenshotRedaction& redaction, bool watermark);

    // Writes the choices into `document` (over any earlier ones).
    void writeInto(QJsonObject& document) const;
    // Reads them from `document`: absent parts stay absent; a part of the wrong shape is an error
    // naming it, and nothing is read.
    static std::optional<ProjectChoices> read(const QJsonObject& document, QString* error);
};

}  // namespace tavelo::styling
