/*
 * Turns two short colour tables into complete Qt palettes. light() and dark() each fill a Colours
 * value, and paletteOf spreads it over the active, inactive and disabled groups, so both schemes
 * follow the same rules for which role gets which colour. isDark works on any palette, not only
 * these two, by comparing window and text.
 */
#include "app/TaveloPalette.h"

#include <QColor>

namespace tavelo::app {

namespace {

// One scheme's colours. The tables name the fields in this order, as designated initializers
// require, and a field left out would become an invalid colour without an error.
struct Colours {
    QColor window, windowText, base, alternateBase, button, light, midlight, mid, dark, shadow,
        highlight, highlightedText, placeholder, link, linkVisited, toolTipBase, disabledText,
        disabledButton;
};

QPalette paletteOf(const Colours& c) {
    QPalette palette;
    // Every group is written out, since a role left unset would keep the default palette's colour.
    // Active and inactive come out identical, so a window looks the same when it loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c.disabledText : c.windowText;
        palette.setColor(group, QPalette::Window, c.window);
        palette.setColor(group, QPalette::WindowText, text);
        // A disabled field takes the window colour and so lies flat with its surroundings.
        palette.setColor(group, QPalette::Base, disabled ? c.window : c.base);
        palette.setColor(group, QPalette::AlternateBase, c.alternateBase);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, disabled ? c.disabledButton : c.button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Light, c.light);
        palette.setColor(group, QPalette::Midlight, c.midlight);
        palette.setColor(group, QPalette::Mid, c.mid);
        palette.setColor(group, QPalette::Dark, c.dark);
        palette.setColor(group, QPalette::Shadow, c.shadow);
        // A selection in a disabled control turns to the grey of frames, with disabled text on it,
        // instead of the accent.
        palette.setColor(group, QPalette::Highlight, disabled ? c.mid : c.highlight);
        palette.setColor(group, QPalette::HighlightedText,
                         disabled ? c.disabledText : c.highlightedText);
        palette.setColor(group, QPalette::PlaceholderText,
                         disabled ? c.disabledText : c.placeholder);
        palette.setColor(group, QPalette::Link, c.link);
        palette.setColor(group, QPalette::LinkVisited, c.linkVisited);
        palette.setColor(group, QPalette::ToolTipBase, c.toolTipBase);
        // Tool tips keep the normal text colour even in the disabled group, so a tip stays
        // readable.
        palette.setColor(group, QPalette::ToolTipText, c.windowText);
    }
    return palette;
}

}  // namespace

QPalette TaveloPalette::light() {
    return paletteOf({
        .window = QColor(0xf3, 0xf3, 0xf2),
        .windowText = QColor(0x1d, 0x1d, 0x1f),
        .base = QColor(0xff, 0xff, 0xff),
        .alternateBase = QColor(0xf6, 0xf6, 0xf5),
        .button = QColor(0xfa, 0xfa, 0xf9),
        .light = QColor(0xff, 0xff, 0xff),
        .midlight = QColor(0xe6, 0xe6, 0xe4),
        .mid = QColor(0xb8, 0xb8, 0xb6),
        .dark = QColor(0x8e, 0x8e, 0x8c),
        .shadow = QColor(0x5e, 0x5e, 0x5c),
        .highlight = QColor(0x1c, 0x64, 0xd0),
        .highlightedText = QColor(0xff, 0xff, 0xff),
        .placeholder = QColor(0x62, 0x62, 0x66),
        .link = QColor(0x1a, 0x5f, 0xb4),
        .linkVisited = QColor(0x6e, 0x3c, 0xa8),
        .toolTipBase = QColor(0xff, 0xff, 0xff),
        .disabledText = QColor(0x9a, 0x9a, 0x9a),
        .disabledButton = QColor(0xee, 0xee, 0xed),
    });
}

// The shades do not simply mirror the light table: Mid (5a) is brighter here than Light (50),
// because frames must stand out from a window of 2b.
QPalette TaveloPalette::dark() {
    return paletteOf({
        .window = QColor(0x2b, 0x2b, 0x2d),
        .windowText = QColor(0xee, 0xee, 0xec),
        .base = QColor(0x1e, 0x1e, 0x20),
        .alternateBase = QColor(0x26, 0x26, 0x28),
        .button = QColor(0x3a, 0x3a, 0x3d),
        .light = QColor(0x50, 0x50, 0x53),
        .midlight = QColor(0x42, 0x42, 0x45),
        .mid = QColor(0x5a, 0x5a, 0x5e),
        .dark = QColor(0x16, 0x16, 0x18),
        .shadow = QColor(0x0a, 0x0a, 0x0a),
        .highlight = QColor(0x2f, 0x6f, 0xd8),
        .highlightedText = QColor(0xff, 0xff, 0xff),
        .placeholder = QColor(0xa8, 0xa8, 0xac),
        .link = QColor(0x78, 0xae, 0xed),
        .linkVisited = QColor(0xc0, 0x9c, 0xf0),
        .toolTipBase = QColor(0x38, 0x38, 0x3b),
        .disabledText = QColor(0x78, 0x78, 0x7c),
        .disabledButton = QColor(0x32, 0x32, 0x35),
    });
}

// Only the relation counts, not a fixed threshold. The dark table has a window lightness near 44
// against text near 237, so it is dark; the light one has about 242 against 30. Equal values count
// as light.
bool TaveloPalette::isDark(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() <
           palette.color(QPalette::Active, QPalette::WindowText).lightness();
}

}  // namespace tavelo::app
