/*
 * Paints a button as a colour swatch and runs the dialog that edits it. The well keeps no colour
 * of its own: painting and the dialog both go through the read and write callbacks given to the
 * constructor. While the dialog is open, its signals drive the writes, and dialog_ marks that one
 * exists.
 */
#include "editor/panel/ColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

namespace tavelo::editor {

namespace {
constexpr double kRadius = 6;
constexpr int kCheckerSize = 6;
}  // namespace

ColorWell::ColorWell(Read read, Write write, QSize size, QWidget* parent)
    : QAbstractButton(parent), read_(std::move(read)), write_(std::move(write)), size_(size) {
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openDialog);
}

styling::Color ColorWell::fromQColor(const QColor& color) {
    // The dialog's colour may be held as HSV, so it is converted first; opaque red becomes 1, 0,
    // 0, 1.
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

void ColorWell::openDialog() {
    // A second click brings the open dialog forward, so there is never a second "before" colour to
    // restore.
    if (dialog_) {
        dialog_->raise();
        return;
    }
    const styling::Color before = read_();
    dialog_ = new QColorDialog(before.toQColor(), this);
    dialog_->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& color) {
        write_(fromQColor(color));
        update();
    });
    connect(dialog_, &QColorDialog::colorSelected, this, [this](const QColor& color) {
        if (fromQColor(color) != read_()) {
            write_(fromQColor(color));
        }
    });
    connect(dialog_, &QDialog::rejected, this, [this, before] {
        if (read_() != before) {
            write_(before);
        }
        update();
    });
    // Closing deletes the dialog, so the pointer is cleared here for the next click to open a new
    // one.
    connect(dialog_, &QObject::destroyed, this, [this] { dialog_ = nullptr; });
    dialog_->open();
}

void ColorWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.save();
    painter.setClipPath(path);
    // A checkerboard under the colour shows how transparent it is.
    painter.fillRect(box, Qt::white);
    for (int y = 0; y * kCheckerSize < height(); ++y) {
        // Odd rows start one square later, which staggers the pattern.
        for (int x = (y % 2); x * kCheckerSize < width(); x += 2) {
            painter.fillRect(x * kCheckerSize, y * kCheckerSize, kCheckerSize, kCheckerSize,
                             QColor(204, 204, 204));
        }
    }
    painter.fillRect(box, read_().toQColor());
    // Lifts the clip, which would cut off the outer half of the edge line.
    painter.restore();
    QColor edge = palette().color(QPalette::Dark);
    if (underMouse() || isDown()) {
        edge = palette().color(QPalette::Highlight);
    }
    painter.setPen(QPen(edge, 1));
    painter.drawPath(path);
}

}  // namespace tavelo::editor
