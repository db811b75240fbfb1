#pragma once

#include <optional>

#include <QImage>
#include <QString>

class QMimeData;

namespace tavelo::editor {

// The payload of a drag of the styled image: the picture itself, which Qt offers in the standard
// image types (image/png first), and, when a file of it could be written, that file's URL, which
// file managers, browsers and chat programs take.
class ImageDragData {
public:
    static QMimeData* create(const QImage& image, const std::optional<QString>& file);
};

}  // namespace tavelo::editor
