/*
 * Fills a push button with the application palette's highlight colour by building a style sheet
 * from it. The sheet is set at construction and rebuilt whenever a palette change reaches the
 * button.
 */
#include "home/AccentButton.h"

#include <QApplication>
#include <QEvent>

namespace tavelo::home {

AccentButton::AccentButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    restyle();
}

void AccentButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        restyle();
    }
}

void AccentButton::restyle() {
    // The application's palette: the button's own is rewritten by its style sheet.
    const QPalette colours = QApplication::palette();
    const QColor accent = colours.color(QPalette::Highlight);
    // The hover and pressed shades derive from the accent: 110 makes it a tenth brighter, 115
    // divides its brightness by 1.15.
    const QString sheet = QStringLiteral(
                              "QPushButton { background: %1; color: %2; border: none;"
                              " border-radius: 6px; padding: 5px 14px; }"
                              "QPushButton:hover { background: %3; }"
                              "QPushButton:pressed { background: %4; }")
                              .arg(accent.name(), colours.color(QPalette::HighlightedText).name(),
                                   accent.lighter(110).name(), accent.darker(115).name());
    // Setting a sheet can itself send a palette change back into changeEvent. The second pass
    // builds an equal string and stops here, which keeps the two from calling each other forever.
    if (sheet != styleSheet()) {
        setStyleSheet(sheet);
    }
}

}  // namespace tavelo::home
