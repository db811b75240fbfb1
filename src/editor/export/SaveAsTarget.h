#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "imageio/ImageEncoding.h"

namespace tavelo::editor {

// Where "Save As" writes, and in which format. The name's extension decides, as it does for
// `tavelo style -o`; a name without one takes the format of the filter the user picked, and its
// extension. Any other extension is refused with a reason rather than written in a format the
// name does not say.
class SaveAsTarget {
public:
    using Format = imageio::ImageEncoding::Format;

    struct Resolved {
        QString path;
        Format format = Format::png;
        std::optional<QString> error;  // absent when the path can be written
    };

    static Resolved resolve(const QString& chosen, std::optional<Format> picked);

    // The file dialog's filters, PNG first; formatOfFilter() reads the one picked.
    static QStringList filters();
    static std::optional<Format> formatOfFilter(const QString& filter);
    static QString filterOf(Format format);
};

}  // namespace tavelo::editor
