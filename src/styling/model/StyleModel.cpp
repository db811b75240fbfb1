/*
 * Holds one screenshot with its editable look and produces the settings a renderer draws from.
 * Most setters hand a property, its field and the new value to assign(); setCrop() emits its
 * signals itself, because the cut picture must change together with the crop. The stored state
 * stays in the whole screenshot's coordinates, and settings() converts a copy to the crop's.
 * styledImage() renders from such a copy.
 */
#include "styling/model/StyleModel.h"

#include "styling/model/AppState.h"
#include "styling/presets/Palette.h"
#include "styling/render/BorderColor.h"
#include "styling/render/PictureLayout.h"
#include "styling/render/RenderSource.h"
#include "styling/render/StyledImageRenderer.h"

namespace tavelo::styling {

// There is no crop at first, so the cropped source starts out as the whole render source. The
// initial values go through the ordinary setters.
StyleModel::StyleModel(const QImage& image, QObject* parent)
    : QObject(parent),
      originalImage_(image),
      renderSource_(renderSourceFor(image)),
      croppedSource_(renderSource_),
      pictureLayout_(std::make_shared<PictureLayout>()),
      accentColor_(systemColor(SystemColor::accent)) {
    // The margins follow the screenshot's size, unrounded; then the border colour is sampled.
    setPadding(image.width() / 7.0);
    // A 1400 x 700 screenshot gets margins of 200 and 100, and a null image gets 0 for both.
    // Dividing by 7.0 keeps the fraction: a width of 1000 gives about 142.86.
    setVerticalPadding(image.height() / 7.0);
    extractBackgroundColor();
}

void StyleModel::setExtractedBackgroundColor(const std::optional<Color>& color) {
    assign(Property::extractedBackgroundColor, extractedBackgroundColor_, color);
}

void StyleModel::setStartColor(Color color) {
    assign(Property::startColor, style_.startColor, color);
}
void StyleModel::setEndColor(Color color) {
    assign(Property::endColor, style_.endColor, color);
}
void StyleModel::setGradientAngle(double degrees) {
    assign(Property::gradientAngle, style_.gradientAngle, degrees);
}
void StyleModel::setPadding(double points) {
    assign(Property::padding, style_.padding, points);
}
void StyleModel::setVerticalPadding(double points) {
    assign(Property::verticalPadding, style_.verticalPadding, points);
}
void StyleModel::setCornerRadius(double points) {
    assign(Property::cornerRadius, style_.cornerRadius, points);
}
void StyleModel::setShadowBlur(double points) {
    assign(Property::shadowBlur, style_.shadowBlur, points);
}
void StyleModel::setShadowOffset(QSizeF offset) {
    assign(Property::shadowOffset, style_.shadowOffset, offset);
}
// The accent colour lives outside style_, so copying style_ in settings() does not take it along.
void StyleModel::setAccentColor(Color color) {
    assign(Property::accentColor, accentColor_, color);
}
void StyleModel::setUseBlurredBackground(bool on) {
    assign(Property::useBlurredBackground, style_.useBlurredBackground, on);
}
void StyleModel::setBlurRadius(double pixels) {
    assign(Property::blurRadius, style_.blurRadius, pixels);
}
void StyleModel::setInsetWidth(double points) {
    assign(Property::insetWidth, style_.insetWidth, points);
}
void StyleModel::setInsetColor(Color color) {
    assign(Property::insetColor, style_.insetColor, color);
}
void StyleModel::setUseInset(bool on) {
    assign(Property::useInset, style_.useInset, on);
}
void StyleModel::setUseMeshGradient(bool on) {
    assign(Property::useMeshGradient, style_.useMeshGradient, on);
}
// The list is taken by value and moved on, so a caller that gives up its own list pays for no copy
// of the elements.
void StyleModel::setMeshGradientColors(std::vector<Color> colors) {
    assign(Property::meshGradientColors, style_.meshGradientColors, std::move(colors));
}

void StyleModel::setRedactionBoxes(std::vector<QRect> boxes) {
    assign(Property::redactionBoxes, style_.redactionBoxes, std::move(boxes));
}
void StyleModel::setRedactionColor(Color color) {
    assign(Property::redactionColor, style_.redactionColor, color);
}

void StyleModel::setBackgroundFill(BackgroundFill fill) {
    assign(Property::backgroundFill, style_.backgroundFill, fill);
}
void StyleModel::setBackgroundColor(Color color) {
    assign(Property::backgroundColor, style_.backgroundColor, color);
}
void StyleModel::setBackgroundImage(QImage image) {
    assign(Property::backgroundImage, style_.backgroundImage, std::move(image));
}
void StyleModel::setBackgroundImageFit(bool fit) {
    assign(Property::backgroundImageFit, style_.backgroundImageFit, fit);
}
void StyleModel::setBackgroundImageBlur(double points) {
    assign(Property::backgroundImageBlur, style_.backgroundImageBlur, points);
}
void StyleModel::setNoise(double amount) {
    assign(Property::noise, style_.noise, amount);
}

void StyleModel::setCanvasAspect(QSizeF aspect) {
    assign(Property::canvasAspect, style_.canvasAspect, aspect);
}
void StyleModel::setAlignment(CanvasAlignment alignment) {
    assign(Property::alignment, style_.alignment, alignment);
}
void StyleModel::setPlacementOffset(QPointF offset) {
    assign(Property::placementOffset, style_.placementOffset, offset);
}
void StyleModel::setOutputSize(QSize size) {
    assign(Property::outputSize, style_.outputSize, size);
}

// An empty crop_ stands for no crop, and callers get the full picture's rectangle in that case.
QRect StyleModel::cropArea() const {
    return crop_.isEmpty() ? originalImage_.rect() : crop_;
}

void StyleModel::setCrop(QRect crop) {
    // A rectangle dragged backwards is turned round first, then cut to the picture. On an 800 x
    // 600 screenshot, a crop of 200 x 200 at (700, 500) becomes 100 x 100 at the same corner. One
    // that misses the picture becomes empty, which removes the crop.
    QRect kept = crop.normalized() & originalImage_.rect();
    // A crop of the full picture is stored as none, so that "no crop" has one form and settings()
    // can skip the shifting.
    if (kept == originalImage_.rect()) {
        kept = QRect();
    }
    // Both fields change between the two signals, so a listener to changed() finds the crop and
    // its picture in step. The signals go out even if the crop is the same as before.
    emit willChange(Property::crop);
    crop_ = kept;
    // The pixels are cut once here, so settings() need not cut them at each call. The cut starts
    // from the full source, not from the last crop, so a crop can grow again.
    croppedSource_ = kept.isEmpty() ? renderSource_ : renderSource_.copy(kept);
    emit changed(Property::crop);
}

void StyleModel::setAnnotations(std::vector<Annotation> annotations) {
    assign(Property::annotations, style_.annotations, std::move(annotations));
}

// Without a sampled border colour the inset is still switched on and keeps the colour it had.
void StyleModel::enableInset() {
    setUseInset(true);
    if (extractedBackgroundColor_) {
        setInsetColor(*extractedBackgroundColor_);
    }
}

void StyleModel::extractBackgroundColor() {
    // The colour is sampled from the original picture, so a crop does not affect it.
    setExtractedBackgroundColor(borderColor(originalImage_));
}

StyleSettings StyleModel::settings() const {
    // The shifting below works on this copy; done on style_ itself, it would move the boxes and
    // marks further with each call.
    StyleSettings s = style_;
    s.screenshot = croppedSource_;
    // The layout object is shared by pointer, so the settings made by one model all refer to the
    // same one.
    s.pictureLayout = pictureLayout_;
    if (!crop_.isEmpty()) {
        // Boxes are kept in the whole screenshot's pixels, so a new crop never loses one.
        std::vector<QRect> inside;
        const QRect shown(QPoint(0, 0), crop_.size());
        for (const QRect& box : s.redactionBoxes) {
            // With a crop of 400 x 300 at (100, 50), a box of 50 x 20 at (80, 60) moves to (-20,
            // 10) and is cut to 30 x 20 at (0, 10). A box wholly outside comes out empty and is
            // left out of the copy only.
            const QRect moved = box.translated(-crop_.topLeft()) & shown;
            if (!moved.isEmpty()) {
                inside.push_back(moved);
            }
        }
        s.redactionBoxes = std::move(inside);
        // Marks too are kept in the whole screenshot's pixels, and drawn whole wherever they fall
        // on the canvas (see Annotation).
        for (Annotation& a : s.annotations) {
            // With that same crop, a mark's point at (150, 80) moves to (50, 30).
            a.translate(-QPointF(crop_.topLeft()));
        }
    }
    // The switch belongs to the shared application state and is read at each call, so the result
    // can differ between calls though the model has not changed.
    s.showWatermark = AppState::shared().showWatermark();
    return s;
}

// Nothing is cached here: each call builds fresh settings and renders again.
QImage StyleModel::styledImage() const {
    return StyledImageRenderer::render(settings());
}

}  // namespace tavelo::styling
