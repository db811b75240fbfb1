/*
 * Draws a preset as a button and reports clicks and delete requests; it reads the style model but
 * never changes it. Each constructor stores one kind of preset and then runs the shared `setUp`.
 * From then on, whether `linear_` holds a value decides which gradient, selection test and outline
 * colour apply. Painting goes through a cached image of the fill, with the outline drawn live on
 * top because selection can change at any time.
 */
#include "editor/panel/PresetSwatch.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include "editor/panel/ColorWell.h"
#include "raster/MeshGradient.h"
#include "styling/Styling.h"

namespace tavelo::editor {

namespace {

QPainterPath roundedSquare(const QRectF& box) {
    QPainterPath path;
    path.addRoundedRect(box, PresetSwatch::cornerRadius, PresetSwatch::cornerRadius);
    return path;
}

// The same mesh the renderer lays under a screenshot, points missing from a short list clear.
raster::MeshGradient meshOf(const std::vector<styling::Color>& colors) {
    // The mesh's own size sets the count, so colours beyond it are ignored.
    raster::MeshGradient mesh;
    for (std::size_t k = 0; k < mesh.colors.size(); ++k) {
        mesh.colors[k] = k < colors.size() ? colors[k].toRgba() : raster::Rgba{0, 0, 0, 0};
    }
    return mesh;
}

}  // namespace

PresetSwatch::PresetSwatch(const styling::StyleModel& model, styling::LinearPreset preset,
                           styling::PresetOrigin origin, QWidget* parent)
    : QAbstractButton(parent), model_(model), linear_(std::move(preset)), origin_(origin) {
    setUp();
}

PresetSwatch::PresetSwatch(const styling::StyleModel& model, styling::MeshPreset preset,
                           styling::PresetOrigin origin, QWidget* parent)
    : QAbstractButton(parent), model_(model), mesh_(std::move(preset)), origin_(origin) {
    setUp();
}

// Needs one of the two presets to be stored already, since it reads `mesh_` whenever `linear_` is
// empty.
void PresetSwatch::setUp() {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setObjectName(linear_ ? linear_->name : mesh_->name);
    setAccessibleName(objectName());
    if (origin_ == styling::PresetOrigin::user) {
        menu_ = new QMenu(this);
        QAction* remove = menu_->addAction(QIcon::fromTheme(QStringLiteral("edit-delete")),
                                           QStringLiteral("Delete"));
        // Queued, so the signal goes out after the menu has finished handling the click. The
        // receiver may then replace the row that holds this swatch and its menu.
        connect(remove, &QAction::triggered, this, &PresetSwatch::deleteRequested,
                Qt::QueuedConnection);
    }
}

bool PresetSwatch::isSelected() const {
    // Origin takes part in matching a linear preset only; a mesh preset is matched without it.
    return linear_ ? styling::isSelected(model_, *linear_, origin_)
                   : styling::isSelected(model_, *mesh_);
}

QColor PresetSwatch::outlineColor() const {
    if (!isSelected()) {
        return Qt::transparent;
    }
    return (linear_ ? model_.accentColor() : mesh_->accent).toQColor();
}

QImage PresetSwatch::fill(qreal devicePixelRatio) const {
    // Rounded up so that a fractional scale still covers the square: at 1.1, 36 × 1.1 = 39.6 gives
    // 40 pixels.
    const int pixels = static_cast<int>(std::ceil(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    const QPainterPath shape = roundedSquare(QRectF(0, 0, side, side));
    if (linear_) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, side, side);  // top leading to bottom trailing
        gradient.setColorAt(0, linear_->start.toQColor());
        gradient.setColorAt(1, linear_->end.toQColor());
        painter.fillPath(shape, gradient);
        return image;
    }
    QImage mesh(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    mesh.fill(Qt::transparent);
    // The kernel fills the full pixel rectangle. The scale is set only afterwards, so that
    // `drawImage` lays the mesh over 36 points, and the clip path cuts its corners round.
    raster::fillMeshGradient(mesh, mesh.rect(), meshOf(mesh_->colors));
    mesh.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape);
    painter.drawImage(QPointF(0, 0), mesh);
    return image;
}

void PresetSwatch::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The preset never changes after construction, so only a new scale, as on moving to another
    // screen, makes the cached fill stale.
    if (fillCache_.isNull() || fillCache_.devicePixelRatio() != ratio) {
        fillCache_ = fill(ratio);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is centred on the square's edge, half of it outside the fill, so the widget
    // leaves that half a stroke of room around the square.
    const double margin = outlineWidth / 2;
    painter.drawImage(QPointF(margin, margin), fillCache_);
    const QColor outline = outlineColor();
    // A transparent colour stands for "not selected", so no stroke is drawn then.
    if (outline.alpha() > 0) {
        painter.setPen(QPen(outline, outlineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedSquare(QRectF(margin, margin, side, side)));
    }
}

void PresetSwatch::contextMenuEvent(QContextMenuEvent* event) {
    if (!menu_) {
        // An ignored event travels on to the parent widget, as if the swatch had no menu handling.
        event->ignore();
        return;
    }
    menu_->popup(event->globalPos());
}

}  // namespace tavelo::editor
