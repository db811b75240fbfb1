#pragma once

#include "styling/model/StyleSettings.h"

namespace tavelo::styling {

// Marks that a style or a crop has put wholly beyond the canvas, where nothing of them shows and
// no click reaches them (see Annotation): the editor says so, so none is lost unseen.
class OffCanvasMarks {
public:
    // How many of the settings' marks lie wholly outside the canvas.
    static int count(const StyleSettings& settings);
};

}  // namespace tavelo::styling
