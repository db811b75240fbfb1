/*
 * Settles where a Save As goes and in which format, from the typed path and the dialog's filter.
 * resolve() rejects missing names and trailing dots first, then lets the filter decide for a name
 * without extension; otherwise the extension wins. One table ties formats to filter texts in both
 * directions.
 */
#include "editor/export/SaveAsTarget.h"

#include <QFileInfo>

namespace tavelo::editor {

namespace {

struct FormatFilter {
    SaveAsTarget::Format format;
    const char* filter;
};

// Keep PNG first: filterOf() falls back to the first entry. The texts are read as Latin-1.
constexpr FormatFilter kFilters[] = {
    {SaveAsTarget::Format::png, "PNG image (*.png)"},
    {SaveAsTarget::Format::jpeg, "JPEG image (*.jpg *.jpeg)"},
    {SaveAsTarget::Format::webp, "WebP image (*.webp)"},
};

}  // namespace

SaveAsTarget::Resolved SaveAsTarget::resolve(const QString& chosen, std::optional<Format> picked) {
    const QString name = QFileInfo(chosen).fileName();
    if (chosen.isEmpty() || name.isEmpty()) {
        // With an error set, the format is only a filler; look at the error first.
        return {chosen, Format::png, QStringLiteral("no file name was given")};
    }
    // "Shot." has an empty suffix but is no name without an extension: the dot says one was
    // meant.
    if (name.endsWith(u'.')) {
        return {chosen, Format::png,
                QStringLiteral("“%1” ends in a dot: name it .png, .jpg or .webp").arg(name)};
    }
    // “Shot” without a filter becomes a PNG, but “Shot.v2” counts as having the extension “v2” and
    // goes on to the next test.
    if (QFileInfo(chosen).suffix().isEmpty()) {
        const Format format = picked.value_or(Format::png);
        return {chosen + u'.' + imageio::ImageEncoding::extension(format), format, std::nullopt};
    }
    if (const std::optional<Format> named = imageio::ImageEncoding::formatForFileName(chosen)) {
        return {chosen, *named, std::nullopt};
    }
    return {chosen, Format::png,
            QStringLiteral("Tavelo does not write “.%1” files: name it .png, .jpg or .webp")
                .arg(QFileInfo(chosen).suffix())};
}

QStringList SaveAsTarget::filters() {
    QStringList list;
    for (const FormatFilter& f : kFilters) {
        list << QString::fromLatin1(f.filter);
    }
    return list;
}

// Matches the whole text exactly; an unknown filter gives nothing, which resolve() treats as PNG.
std::optional<SaveAsTarget::Format> SaveAsTarget::formatOfFilter(const QString& filter) {
    for (const FormatFilter& f : kFilters) {
        if (filter == QLatin1String(f.filter)) {
            return f.format;
        }
    }
    return std::nullopt;
}

QString SaveAsTarget::filterOf(Format format) {
    for (const FormatFilter& f : kFilters) {
        if (f.format == format) {
            return QString::fromLatin1(f.filter);
        }
    }
    return QString::fromLatin1(kFilters[0].filter);
}

}  // namespace tavelo::editor
