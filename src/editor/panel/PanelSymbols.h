#pragma once

#include <QIcon>
#include <QString>

namespace tavelo::editor {

// The controls panel's header and button symbols as freedesktop theme icons of the same meaning
// ("paintbrush", "water.waves", "eye.slash", ...). A desktop without an icon theme of its own
// (plain X, "hicolor" only) falls back to Adwaita where it is installed; a symbol no theme has
// is an empty icon, so the title beside it still stands alone.
class PanelSymbols {
public:
    // A one-colour ("-symbolic") theme icon is drawn in `color`, as GTK draws them, so it stays
    // visible under a dark palette; a full-colour icon keeps its own art.
    static QIcon icon(const QString& symbol, const QColor& color);
};

}  // namespace tavelo::editor
