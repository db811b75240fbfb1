#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QStringList>

namespace tavelo::ocr {

// The lines of text of a picture in reading order; absent when recognition failed.
using TextLinesCompletion = std::function<void(std::optional<QStringList>)>;

// Reads `image` with the shared recogniser on the calling thread.
std::optional<QStringList> readTextLines(const QImage& image);

// Reads `image` with the shared recogniser on a pool thread and calls `completion` exactly once,
// on that thread. A null image has no text: the completion runs at once with an empty list.
void readTextLinesInBackground(const QImage& image, TextLinesCompletion completion);

}  // namespace tavelo::ocr
