#pragma once

#include <QImage>

namespace tavelo::styling {

// The screenshot in a pixel format the renderer reads directly: Format_RGB32 when it has no alpha
// channel, Format_ARGB32_Premultiplied otherwise. Shares the data when no conversion is needed.
QImage renderSourceFor(const QImage& image);

}  // namespace tavelo::styling
