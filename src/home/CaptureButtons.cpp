/*
 * Builds a two-column grid of capture buttons from one table and reports a click as captureChosen
 * with the row's mode. The table's object names tie everything together: the constructor gives
 * them to the buttons, and tintIcons and button() find the buttons again by them. Icons come from
 * the desktop theme and are recoloured when the palette or the style changes.
 */
#include "home/CaptureButtons.h"

#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QPainter>
#include <QPushButton>

namespace tavelo::home {

namespace {

// One button. The object name has to be unique in the table, since findChild returns the first
// match.
struct CaptureButtonRow {
    intake::CaptureMode mode;
    const char* objectName;
    const char* title;
    const char* iconName;
    const char* toolTip;
};

// In the tray menu's order and with its titles, so both ways in read the same.
constexpr CaptureButtonRow captureButtonRows[] = {
    {intake::CaptureMode::editScreen, "captureEdit", "Take Screenshot and Edit",
     "insert-image-symbolic", "Takes the whole screen (without this window) and opens the editor."},
    {intake::CaptureMode::clipboard, "captureClipboard", "Copy to Clipboard", "edit-paste-symbolic",
     "Takes the whole screen (without this window) and copies it to the clipboard."},
    {intake::CaptureMode::selectArea, "captureArea", "Select Area", "zoom-fit-best-symbolic",
     "Drag over the part of the screen you want, or click a window; it opens in the editor."},
    {intake::CaptureMode::textFromArea, "captureText", "Copy Text from Area", "edit-copy-symbolic",
     "Pick an area of the screen: its text is read on this computer and "
     "copied."},
};

}  // namespace

CaptureButtons::CaptureButtons(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int index = 0;
    for (const CaptureButtonRow& row : captureButtonRows) {
        auto* button = new QPushButton(QString::fromUtf8(row.title), this);
        button->setObjectName(QLatin1String(row.objectName));
        button->setToolTip(QString::fromUtf8(row.toolTip));
        const intake::CaptureMode mode = row.mode;
        connect(button, &QPushButton::clicked, this, [this, mode] { emit captureChosen(mode); });
        // Fills the grid row by row: the third entry has index 2 and lands in row 1, column 0.
        grid->addWidget(button, index / 2, index % 2);
        ++index;
    }
    // Equal stretch shares spare width evenly between the columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Has to come after the loop, because it looks the buttons up as children.
    tintIcons();
}

void CaptureButtons::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        tintIcons();
    }
}

// Starts from the theme's icon each time rather than from the tinted one, so repeated calls do not
// build on each other.
void CaptureButtons::tintIcons() {
    const int size = fontMetrics().height();
    const qreal ratio = devicePixelRatioF();
    for (const CaptureButtonRow& row : captureButtonRows) {
        auto* button = findChild<QPushButton*>(QLatin1String(row.objectName));
        const QIcon themed = QIcon::fromTheme(QLatin1String(row.iconName));
        // A theme without this symbol leaves the button's icon as it was; the title still tells
        // what it does.
        if (!button || themed.isNull()) {
            continue;
        }
        // Asked for at the screen's pixel ratio to stay sharp: a size of 16 at a ratio of 2 gives
        // up to 32 pixels a side.
        QPixmap pixmap = themed.pixmap(QSize(size, size), ratio);
        QPainter painter(&pixmap);
        // SourceIn keeps the pixmap's transparency and replaces only its colour, so the fill below
        // takes the symbol's shape.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), button->palette().color(QPalette::ButtonText));
        // The painter must let go of the pixmap before the icon takes it.
        painter.end();
        button->setIcon(QIcon(pixmap));
        button->setIconSize(QSize(size, size));
    }
}

// Null for a mode that has no row in the table.
QPushButton* CaptureButtons::button(intake::CaptureMode mode) const {
    for (const CaptureButtonRow& row : captureButtonRows) {
        if (row.mode == mode) {
            return findChild<QPushButton*>(QLatin1String(row.objectName));
        }
    }
    return nullptr;
}

}  // namespace tavelo::home
