#include "editor/panel/PanelSymbols.h"

#include <map>

#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include "editor/panel/SymbolArt.h"

namespace tavelo::editor {

namespace {

// Standard names first, then the names Adwaita and Breeze use for the same picture.
const std::map<QString, QStringList>& themeNames() {
    static const std::map<QString, QStringList> names{
        {"paintbrush", {"draw-brush", "applications-graphics"}},
        {"paint.bucket.classic", {"color-fill", "fill-color", "color-select"}},
        {"circle", {"draw-circle", "media-record"}},
        {"arrow.up.left.and.arrow.down.right", {"view-fullscreen"}},
        {"photo.artframe", {"insert-image", "image-x-generic"}},
        {"photo", {"image-x-generic", "insert-image"}},
        {"arrow.left.and.right", {"object-flip-horizontal"}},
        {"eye.slash", {"view-hidden", "view-conceal"}},
        {"drop", {"color-picker", "weather-showers"}},
        {"paintpalette", {"color-management", "preferences-color", "preferences-desktop-theme"}},
        {"arrow.triangle.2.circlepath", {"view-refresh"}},
        {"arrow.trianglehead.2.clockwise.rotate.90", {"document-revert", "edit-undo"}},
    };
    return names;
}

void preferAdwaitaOverBareHicolor() {
    static const bool once = [] {
        const QString theme = QIcon::themeName();
        if ((theme.isEmpty() || theme == u"hicolor") &&
            (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")) {
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        }
        return true;
    }();
    (void)once;
}

// The icon's shape filled with `color`: symbolic icons carry a fixed dark grey that only suits
// light palettes.
QIcon tinted(const QIcon& source, const QColor& color) {
    QIcon icon;
    for (int size : {16, 24, 32}) {
        for (double ratio : {1.0, 2.0}) {
            QPixmap pixmap = source.pixmap(QSize(size, size), ratio);
            if (pixmap.isNull()) {
                continue;
            }
            QPainter painter(&pixmap);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(QRect(QPoint(0, 0), pixmap.size()), color);
            painter.end();
            icon.addPixmap(pixmap);
        }
    }
    return icon;
}

}  // namespace

QIcon PanelSymbols::icon(const QString& symbol, const QColor& color) {
    preferAdwaitaOverBareHicolor();
    // Adwaita has no waves, and its fog stands in too faintly: drawn here instead.
    if (symbol == u"water.waves") {
        return SymbolArt::icon(symbol, color, color);
    }
    const auto it = themeNames().find(symbol);
    if (it == themeNames().end()) {
        return {};
    }
    for (const QString& name : it->second) {
        // The one-colour variant first: it matches the panel's text, not an application's art.
        for (const QString& candidate : {name + QStringLiteral("-symbolic"), name}) {
            if (QIcon::hasThemeIcon(candidate)) {
                const QIcon found = QIcon::fromTheme(candidate);
                return candidate.endsWith(u"-symbolic") ? tinted(found, color) : found;
            }
        }
    }
    return {};
}

}  // namespace tavelo::editor
