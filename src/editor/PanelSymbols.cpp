/*
 * Turns a symbol name into a themed QIcon by way of a fixed table of freedesktop-style names. A
 * lookup first settles the fallback icon theme, then walks the symbol's names in order and returns
 * the first one the current theme can supply. A symbol outside the table, or one with no themed
 * match, gives a null icon.
 */
#include "editor/PanelSymbols.h"

#include <map>

#include <QStringList>

namespace tavelo::editor {

namespace {

// Standard names first, then the names Adwaita and Breeze use for the same picture.
const std::map<QString, QStringList>& themeNames() {
    static const std::map<QString, QStringList> names{
        {"paintbrush", {"draw-brush", "applications-graphics"}},
        {"paint.bucket.classic", {"color-fill", "fill-color", "color-select"}},
        {"water.waves", {"weather-fog"}},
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
    // The static initialiser runs on the first call only, so a fallback theme set later by other
    // code is left alone.
    static const bool once = [] {
        const QString theme = QIcon::themeName();
        // Both the theme and its fallback must be empty or hicolor; a real theme in either place
        // is kept.
        if ((theme.isEmpty() || theme == u"hicolor") &&
            (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")) {
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        }
        return true;
    }();
    (void)once;
}

}  // namespace

QIcon PanelSymbols::icon(const QString& symbol) {
    preferAdwaitaOverBareHicolor();
    const auto it = themeNames().find(symbol);
    if (it == themeNames().end()) {
        return {};
    }
    // For "drop" the order is color-picker-symbolic, color-picker, weather-showers-symbolic,
    // weather-showers.
    for (const QString& name : it->second) {
        // The one-colour variant first: it matches the panel's text, not an application's art.
        for (const QString& candidate : {name + QStringLiteral("-symbolic"), name}) {
            if (QIcon::hasThemeIcon(candidate)) {
                return QIcon::fromTheme(candidate);
            }
        }
    }
    return {};
}

}  // namespace tavelo::editor
