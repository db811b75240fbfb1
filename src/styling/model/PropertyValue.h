#pragma once

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include "styling/annotations/Annotation.h"
#include "styling/model/BackgroundFill.h"
#include "styling/model/CanvasAlignment.h"
#include "styling/model/StyleModel.h"
#include "styling/presets/Color.h"
#include "styling/redaction/ScreenshotRedaction.h"

namespace tavelo::styling {

// The value of one style property as the model holds it, for the undo history: no encoding on
// the way in or out, and a picture is a shared QImage, so a snapshot costs a reference.
class PropertyValue {
public:
    using Value = std::variant<std::monostate, bool, double, Color, QSizeF, QPointF, QSize, QRect,
                               QImage, std::vector<Color>, std::vector<Annotation>, BackgroundFill,
                               CanvasAlignment, ScreenshotRedaction::Choices>;

    // Whether `property` is the user's to edit and has a typed reading here: the stored style
    // and the annotations. The redaction boxes are recorded as the redaction's choices instead.
    static bool recorded(StyleModel::Property property);
    // The model's value of a recorded property; std::monostate for any other.
    static Value read(const StyleModel& model, StyleModel::Property property);
    // Writes a value read() gave for the same property; another value changes nothing.
    static void write(StyleModel& model, StyleModel::Property property, const Value& value);
    // Roughly what keeping the value costs in memory. A picture counts its pixels, though it may
    // be shared with the model: the bound errs on the safe side.
    static std::size_t bytes(const Value& value);
};

}  // namespace tavelo::styling
