#pragma once

#include "editor/tips/Tip.h"

namespace tavelo::editor {

// Teaches dragging the preview out of the window; shown below the preview until its view
// disappears, which invalidates it.
class DragTip : public Tip {
public:
    explicit DragTip(TipStore& store)
        : Tip(store, QStringLiteral("DragTip5"),
              QStringLiteral("Drag this image anywhere to share or use it."),
              QStringLiteral("pointer.arrow.motionlines"), std::nullopt) {}
};

}  // namespace tavelo::editor
