#pragma once

#include "editor/tips/Tip.h"

namespace tavelo::editor {

// Teaches the two shortcuts; shown at most once, as a popover on the save button.
class SaveTip : public Tip {
public:
    explicit SaveTip(TipStore& store)
        : Tip(store, QStringLiteral("SaveTip3"),
              QStringLiteral("Press Ctrl+C to copy and Ctrl+S to save"), QString(), 1) {}
};

}  // namespace tavelo::editor
