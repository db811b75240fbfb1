#pragma once

#include "styling/Styling.h"

namespace tavelo::platform {
class SettingsStore;
}

namespace tavelo::editor {

// The look the next mark gets: the colour, stroke width and text settings chosen last, kept in
// the settings (platform::settings::annotationStyle, a small JSON object with the document's
// keys) so the next editor starts with them.
struct AnnotationChoices {
    using Fields = styling::AnnotationFields;

    styling::Color color = Fields::defaultColor;
    double width = Fields::width.choiceDefault;
    bool filled = Fields::filled.choiceDefault;
    double cornerRadius = Fields::cornerRadius.choiceDefault;
    double fontSize = Fields::fontSize.choiceDefault;
    bool bold = Fields::bold.choiceDefault;
    bool pill = Fields::pill.choiceDefault;

    // The stored choices; the defaults for anything missing, malformed or outside the table's
    // range.
    static AnnotationChoices load(const platform::SettingsStore& store);
    void save(platform::SettingsStore& store) const;

    // A new mark of `kind` in these choices.
    styling::Annotation make(styling::Annotation::Kind kind) const;

    friend bool operator==(const AnnotationChoices&, const AnnotationChoices&) = default;
};

}  // namespace tavelo::editor
