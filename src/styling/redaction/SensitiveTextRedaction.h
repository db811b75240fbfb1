#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QImage>
#include <QRect>

#include "ocr/TextRecognizer.h"

namespace tavelo::styling {

// The boxes of the sensitive lines of a screenshot, in its own pixels (top-left origin), or
// nothing when recognition failed: a caller must never take a failure for "nothing to cover".
using SensitiveLines = std::optional<std::vector<QRect>>;
using SensitiveLinesCompletion = std::function<void(SensitiveLines)>;

// Reads the text of `screenshot` and returns the box of every line in which one of the sensitive
// patterns is found: the whole visual row it lies in (see VisualRow). Runs on the calling thread.
SensitiveLines findSensitiveLines(const QImage& screenshot, ocr::TextRecognizer& recognizer);

// The same on a pool thread, calling `completion` exactly once, on that thread. A null image has
// no pixels to read: the completion is called at once, on the calling thread, with an empty list.
// Failures are logged.
void findSensitiveLinesInBackground(const QImage& screenshot, SensitiveLinesCompletion completion);
void findSensitiveLinesInBackground(const QImage& screenshot, SensitiveLinesCompletion completion,
                                    ocr::TextRecognizer& recognizer);

}  // namespace tavelo::styling
