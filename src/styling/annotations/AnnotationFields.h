#pragma once

#include <cmath>

#include <QLatin1String>
#include <QtGlobal>

#include "styling/presets/Color.h"

namespace tavelo::styling {

// The fields of an annotation in one table: each one's key (the same in documents and in the
// editor's remembered choices), the range a user can set in the editor and the renderer draws,
// the value a document that leaves it out gets, and the value a new editor's marks start with.
// The document codec, the editor's controls and the stored choices all read it here.
class AnnotationFields {
public:
    struct Number {
        QLatin1String key;
        double minimum;
        double maximum;
        double documentDefault;
        double choiceDefault;
        bool wholeOnly;

        bool admits(double value) const {
            return value >= minimum && value <= maximum &&
                   (!wholeOnly || value == std::floor(value));
        }
    };
    struct Flag {
        QLatin1String key;
        bool documentDefault;
        bool choiceDefault;
    };

    // Lines, shape outlines and pens in screenshot pixels; a highlighter, an arrow head and a
    // step badge grow with it. Width 0 would be Qt's one-device-pixel pen, thinner in an export
    // than in the preview.
    static constexpr Number width{QLatin1String("width"), 1, 40, 4, 4, false};
    // No control sets it; the renderer keeps it within half the box.
    static constexpr Number cornerRadius{QLatin1String("radius"), 0, 500, 0, 8, false};
    // Text height in screenshot pixels.
    static constexpr Number fontSize{QLatin1String("size"), 8, 300, 28, 28, false};
    // A step badge's number; the editor counts up from 1.
    static constexpr Number number{QLatin1String("number"), 0, 1'000'000, 1, 1, true};

    static constexpr Flag filled{QLatin1String("filled"), false, false};
    static constexpr Flag bold{QLatin1String("bold"), false, true};
    static constexpr Flag pill{QLatin1String("pill"), false, false};

    static constexpr QLatin1String colorKey{"color"};
    // The palette's red, for documents and new marks alike.
    static constexpr Color defaultColor{1, 0.231, 0.188, 1};

    static constexpr QLatin1String kindKey{"kind"};
    static constexpr QLatin1String startKey{"start"};
    static constexpr QLatin1String endKey{"end"};
    static constexpr QLatin1String pointsKey{"points"};
    static constexpr QLatin1String textKey{"text"};
    // Longer strokes and texts than these are not something a hand makes; a document holding one
    // is damaged.
    static constexpr qsizetype maxPoints = 1'000'000;
    static constexpr qsizetype maxTextLength = 100'000;
};

}  // namespace tavelo::styling
