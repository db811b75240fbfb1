/*
 * Packs the picture and an optional file URL into new mime data, which the caller has to take
 * over.
 */
#include "editor/export/ImageDragData.h"

#include <QMimeData>
#include <QUrl>

namespace tavelo::editor {

QMimeData* ImageDragData::create(const QImage& image, const std::optional<QString>& file) {
    auto* data = new QMimeData;
    data->setImageData(image);
    if (file) {
        data->setUrls({QUrl::fromLocalFile(*file)});
    }
    return data;
}

}  // namespace tavelo::editor
