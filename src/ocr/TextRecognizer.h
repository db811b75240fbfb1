#pragma once

#include <optional>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace tavelo::ocr {

// One line of text as a recogniser reads it: its best candidate string and its bounding box,
// normalised to the image (x, y, width, height in 0…1) with the origin at the bottom-left corner
// and y up.
struct RecognizedTextLine {
    QString text;
    QRectF box;
    // Further readings of the line, each as read, where the recogniser doubted the first: what
    // they all agree on the line holds, though the first reading missed it.
    QStringList alternatives;
};

// On-device text recognition of a whole image.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // The lines of text found in `image`, in reading order; an empty list when there is none.
    // Absent when recognition itself failed. Safe to call from several threads at once.
    virtual std::optional<std::vector<RecognizedTextLine>> recognize(const QImage& image) = 0;
};

}  // namespace tavelo::ocr
