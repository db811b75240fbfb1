#pragma once

#include "styling/Styling.h"

namespace tavelo::platform {
class SettingsStore;
}

namespace tavelo::editor {

// The look the next mark gets: the colour, stroke width and text settings chosen last, kept in
// the settings ("annotationStyle", a small JSON object) so the next editor starts with them.
struct AnnotationChoices {
    styling::Color color = styling::Color{1, 0.231, 0.188, 1};
    double width = 4;
    bool filled = false;
    double cornerRadius = 8;
    double fontSize = 28;
    bool bold = true;
    bool pill = false;

    static inline const char* settingsKey = "annotationStyle";
    // The stored choices; the defaults for anything missing or malformed.
    static AnnotationChoices load(const platform::SettingsStore& store);
    void save(platform::SettingsStore& store) const;

    // A new mark of `kind` in these choices.
    styling::Annotation make(styling::Annotation::Kind kind) const;

    friend bool operator==(const AnnotationChoices&, const AnnotationChoices&) = default;
};

}  // namespace tavelo::editor
