/*
 * Holds the style state of one screenshot and turns it into a styled picture. The setters hand
 * their value to assign, which emits willChange, stores it and emits changed; setCrop does this by
 * hand because two fields must change between its signals. The crop, the redaction boxes and the
 * annotations are stored in the whole screenshot's pixels, so they can be set in any order.
 * settings() takes a copy of the style, moves boxes and marks into the crop's coordinates and adds
 * the cropped picture; styledImage() renders that copy.
 */
#include "styling/PreviewViewModel.h"

#include "styling/AppState.h"
#include "styling/BorderColor.h"
#include "styling/Palette.h"
#include "styling/PictureLayout.h"
#include "styling/RenderSource.h"
#include "styling/StyledImageRenderer.h"

namespace tavelo::styling {

// croppedSource_ starts as renderSource_, so renderSource_ has to be declared before it: members
// initialise in declaration order, not in the order written here. A 1400 × 700 screenshot gets
// margins of 200 and 100, a null image gets 0. Signals emitted during construction reach nobody,
// since nothing can have connected yet.
PreviewViewModel::PreviewViewModel(const QImage& image, QObject* parent)
    : QObject(parent),
      originalImage_(image),
      renderSource_(renderSourceFor(image)),
      croppedSource_(renderSource_),
      pictureLayout_(std::make_shared<PictureLayout>()),
      tintColor_(systemColor(SystemColor::accent)) {
    // The margins follow the screenshot's size, unrounded; then the border colour is sampled.
    setPadding(image.width() / 7.0);
    setVerticalPadding(image.height() / 7.0);
    extractBackgroundColor();
}

void PreviewViewModel::setExtractedBackgroundColor(const std::optional<Color>& color) {
    assign(Property::extractedBackgroundColor, extractedBackgroundColor_, color);
}

void PreviewViewModel::setStartColor(Color color) {
    assign(Property::startColor, style_.startColor, color);
}
void PreviewViewModel::setEndColor(Color color) {
    assign(Property::endColor, style_.endColor, color);
}
void PreviewViewModel::setGradientAngle(double degrees) {
    assign(Property::gradientAngle, style_.gradientAngle, degrees);
}
void PreviewViewModel::setPadding(double points) {
    assign(Property::padding, style_.padding, points);
}
void PreviewViewModel::setVerticalPadding(double points) {
    assign(Property::verticalPadding, style_.verticalPadding, points);
}
void PreviewViewModel::setCornerRadius(double points) {
    assign(Property::cornerRadius, style_.cornerRadius, points);
}
void PreviewViewModel::setShadowBlur(double points) {
    assign(Property::shadowBlur, style_.shadowBlur, points);
}
void PreviewViewModel::setShadowOffset(QSizeF offset) {
    assign(Property::shadowOffset, style_.shadowOffset, offset);
}
void PreviewViewModel::setTintColor(Color color) {
    assign(Property::tintColor, tintColor_, color);
}
void PreviewViewModel::setUseBlurredBackground(bool on) {
    assign(Property::useBlurredBackground, style_.useBlurredBackground, on);
}
void PreviewViewModel::setBlurRadius(double pixels) {
    assign(Property::blurRadius, style_.blurRadius, pixels);
}
void PreviewViewModel::setInsetWidth(double points) {
    assign(Property::insetWidth, style_.insetWidth, points);
}
void PreviewViewModel::setInsetColor(Color color) {
    assign(Property::insetColor, style_.insetColor, color);
}
void PreviewViewModel::setUseInset(bool on) {
    assign(Property::useInset, style_.useInset, on);
}
void PreviewViewModel::setUseMeshGradient(bool on) {
    assign(Property::useMeshGradient, style_.useMeshGradient, on);
}
void PreviewViewModel::setMeshGradientColors(std::vector<Color> colors) {
    assign(Property::meshGradientColors, style_.meshGradientColors, std::move(colors));
}

// Boxes are given in whole-screenshot pixels even while a crop is set; settings() does the
// shifting.
void PreviewViewModel::setRedactionBoxes(std::vector<QRect> boxes) {
    assign(Property::redactionBoxes, style_.redactionBoxes, std::move(boxes));
}
void PreviewViewModel::setRedactionColor(Color color) {
    assign(Property::redactionColor, style_.redactionColor, color);
}

void PreviewViewModel::setBackgroundFill(BackgroundFill fill) {
    assign(Property::backgroundFill, style_.backgroundFill, fill);
}
void PreviewViewModel::setBackgroundColor(Color color) {
    assign(Property::backgroundColor, style_.backgroundColor, color);
}
void PreviewViewModel::setBackgroundImage(QImage image) {
    assign(Property::backgroundImage, style_.backgroundImage, std::move(image));
}
void PreviewViewModel::setBackgroundImageFit(bool fit) {
    assign(Property::backgroundImageFit, style_.backgroundImageFit, fit);
}
void PreviewViewModel::setBackgroundImageBlur(double points) {
    assign(Property::backgroundImageBlur, style_.backgroundImageBlur, points);
}
void PreviewViewModel::setNoise(double amount) {
    assign(Property::noise, style_.noise, amount);
}

void PreviewViewModel::setCanvasAspect(QSizeF aspect) {
    assign(Property::canvasAspect, style_.canvasAspect, aspect);
}
void PreviewViewModel::setAlignment(CanvasAlignment alignment) {
    assign(Property::alignment, style_.alignment, alignment);
}
void PreviewViewModel::setPlacementOffset(QPointF offset) {
    assign(Property::placementOffset, style_.placementOffset, offset);
}
void PreviewViewModel::setOutputSize(QSize size) {
    assign(Property::outputSize, style_.outputSize, size);
}

// An empty crop_ stands for "no crop", and this turns it back into the full rectangle for callers.
QRect PreviewViewModel::cropArea() const {
    return crop_.isEmpty() ? originalImage_.rect() : crop_;
}

// Normalising accepts a rectangle dragged backwards, and the intersection cuts off what lies
// outside: on an 800 × 600 screenshot a crop at (700, 500) of 200 × 200 keeps 100 × 100. A crop
// wholly outside ends up empty and so shows the whole screenshot.
void PreviewViewModel::setCrop(QRect crop) {
    QRect kept = crop.normalized() & originalImage_.rect();
    if (kept == originalImage_.rect()) {
        kept = QRect();
    }
    // Both fields are written between the two signals, so an observer of changed finds rectangle
    // and pixels in step.
    emit willChange(Property::crop);
    crop_ = kept;
    // Cutting from renderSource_, not from the previous crop, lets a later, wider crop bring
    // pixels back.
    croppedSource_ = kept.isEmpty() ? renderSource_ : renderSource_.copy(kept);
    emit changed(Property::crop);
}

void PreviewViewModel::setAnnotations(std::vector<Annotation> annotations) {
    assign(Property::annotations, style_.annotations, std::move(annotations));
}

// Without an extracted colour the current inset colour stays. Observers hear of useInset before
// insetColor.
void PreviewViewModel::enableInset() {
    setUseInset(true);
    if (extractedBackgroundColor_) {
        setInsetColor(*extractedBackgroundColor_);
    }
}

// Samples the uncropped screenshot, so the crop has no influence on the colour.
void PreviewViewModel::extractBackgroundColor() {
    setExtractedBackgroundColor(borderColor(originalImage_));
}

// All shifting is done on the copy, which leaves the stored boxes and marks in whole-screenshot
// pixels for the next crop. Each copy refers to the model's one PictureLayout.
StyleSettings PreviewViewModel::settings() const {
    StyleSettings s = style_;
    s.screenshot = croppedSource_;
    s.pictureLayout = pictureLayout_;
    if (!crop_.isEmpty()) {
        // Boxes are kept in the whole screenshot's pixels, so a new crop never loses one.
        std::vector<QRect> inside;
        const QRect shown(QPoint(0, 0), crop_.size());
        for (const QRect& box : s.redactionBoxes) {
            // With a crop at (100, 50) of 200 × 100, a box at (90, 60) of 30 × 20 moves to (-10,
            // 10) and is cut to (0, 10) of 20 × 20. A box outside the crop becomes empty and is
            // left out.
            const QRect moved = box.translated(-crop_.topLeft()) & shown;
            if (!moved.isEmpty()) {
                inside.push_back(moved);
            }
        }
        s.redactionBoxes = std::move(inside);
        // Marks too are kept in the whole screenshot's pixels; the renderer clips them to the
        // card.
        for (Annotation& a : s.annotations) {
            a.translate(-QPointF(crop_.topLeft()));
        }
    }
    s.showWatermark = AppState::shared().showWatermark();
    return s;
}

QImage PreviewViewModel::styledImage() const {
    return StyledImageRenderer::render(settings());
}

}  // namespace tavelo::styling
