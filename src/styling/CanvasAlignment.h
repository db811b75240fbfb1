#pragma once

namespace tavelo::styling {

// Where the screenshot sits in the room a canvas shape adds beyond the margins: in the middle, or
// against one edge (the margin on that side stays as set).
enum class CanvasAlignment { center, top, bottom, left, right };

}  // namespace tavelo::styling
