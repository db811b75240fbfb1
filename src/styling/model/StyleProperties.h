#pragma once

#include <vector>

#include "styling/model/StyleModel.h"
#include "styling/model/StyleProperty.h"

namespace tavelo::styling {

// The table of every style property (StyleProperties.cpp): adding a property is one row there
// and its drawing in the renderer. Also the limits the rows enforce, for the controls that offer
// the same values.
class StyleProperties {
public:
    // Lengths beyond this make no sense on any screen and would only exhaust memory.
    static constexpr double kMaxLength = 20000;
    // Background blurs, as standard deviations.
    static constexpr double kMaxBlur = 1000;
    // Beyond this a canvas is a strip.
    static constexpr double kMaxAspect = 20;
    // A fixed output size, per side; QPainter's raster engine works up to twice this.
    static constexpr int kMaxOutputSide = 16384;
    // The mesh gradient's colours, row by row.
    static constexpr int kMeshColorCount = 9;

    // In the order documents write them and the help lists their options.
    static const std::vector<StyleProperty>& all();
    // The row of `property`; every property has one.
    static const StyleProperty& of(StyleModel::Property property);
    // The row whose option is `name` ("--padding"); null when none has it.
    static const StyleProperty* withOption(const QString& name);
};

}  // namespace tavelo::styling
