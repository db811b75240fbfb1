#pragma once

#include <functional>
#include <optional>

#include <QImage>

#include "ocr/TextRecognizer.h"
#include "styling/Color.h"

namespace tavelo::styling {

using RedactionCompletion = std::function<void(std::optional<QImage> redacted)>;

// Reads the text in `image` on a background thread, boxes in `color` every line in which one of
// the sensitive patterns is found (the whole line, as the recogniser delimits it) and calls
// `completion` exactly once, on that thread, with the boxed copy. When recognition fails the copy
// is unboxed. A null image has no pixels to read: the completion is called at once, on the
// calling thread, with nothing.
void redactSensitiveRegions(const QImage& image, Color color, RedactionCompletion completion);
void redactSensitiveRegions(const QImage& image, Color color, RedactionCompletion completion,
                            ocr::TextRecognizer& recognizer);

// The boxed copy itself, computed on the calling thread; absent when recognition failed, for
// callers that must not pass an unboxed copy off as redacted.
std::optional<QImage> redactedCopyIfRecognized(const QImage& image, Color color,
                                               ocr::TextRecognizer& recognizer);

}  // namespace tavelo::styling
