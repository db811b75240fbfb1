#include "styling/PreviewViewModel.h"

#include "styling/AppState.h"
#include "styling/BorderColor.h"
#include "styling/Palette.h"
#include "styling/RenderSource.h"
#include "styling/StyledImageRenderer.h"

namespace tavelo::styling {

PreviewViewModel::PreviewViewModel(const QImage& image, QObject* parent)
    : QObject(parent),
      originalImage_(image),
      renderSource_(renderSourceFor(image)),
      startColor_(systemColor(SystemColor::blue)),
      endColor_(systemColor(SystemColor::purple)),
      tintColor_(systemColor(SystemColor::accent)),
      insetColor_(systemColor(SystemColor::white)),
      meshGradientColors_{
          systemColor(SystemColor::red),    systemColor(SystemColor::purple),
          systemColor(SystemColor::indigo), systemColor(SystemColor::orange),
          systemColor(SystemColor::white),  systemColor(SystemColor::blue),
          systemColor(SystemColor::yellow), systemColor(SystemColor::green),
          systemColor(SystemColor::mint),
      } {
    // The margins follow the screenshot's size, unrounded; then the border colour is sampled.
    setPadding(image.width() / 7.0);
    setVerticalPadding(image.height() / 7.0);
    extractBackgroundColor();
}

void PreviewViewModel::setExtractedBackgroundColor(const std::optional<Color>& color) {
    assign(Property::extractedBackgroundColor, extractedBackgroundColor_, color);
}

void PreviewViewModel::setStartColor(Color color) {
    assign(Property::startColor, startColor_, color);
}
void PreviewViewModel::setEndColor(Color color) {
    assign(Property::endColor, endColor_, color);
}
void PreviewViewModel::setGradientAngle(double degrees) {
    assign(Property::gradientAngle, gradientAngle_, degrees);
}
void PreviewViewModel::setPadding(double points) {
    assign(Property::padding, padding_, points);
}
void PreviewViewModel::setVerticalPadding(double points) {
    assign(Property::verticalPadding, verticalPadding_, points);
}
void PreviewViewModel::setCornerRadius(double points) {
    assign(Property::cornerRadius, cornerRadius_, points);
}
void PreviewViewModel::setShadowBlur(double points) {
    assign(Property::shadowBlur, shadowBlur_, points);
}
void PreviewViewModel::setShadowOffset(QSizeF offset) {
    assign(Property::shadowOffset, shadowOffset_, offset);
}
void PreviewViewModel::setTintColor(Color color) {
    assign(Property::tintColor, tintColor_, color);
}
void PreviewViewModel::setUseBlurredBackground(bool on) {
    assign(Property::useBlurredBackground, useBlurredBackground_, on);
}
void PreviewViewModel::setBlurRadius(double pixels) {
    assign(Property::blurRadius, blurRadius_, pixels);
}
void PreviewViewModel::setInsetWidth(double points) {
    assign(Property::insetWidth, insetWidth_, points);
}
void PreviewViewModel::setInsetColor(Color color) {
    assign(Property::insetColor, insetColor_, color);
}
void PreviewViewModel::setUseInset(bool on) {
    assign(Property::useInset, useInset_, on);
}
void PreviewViewModel::setUseMeshGradient(bool on) {
    assign(Property::useMeshGradient, useMeshGradient_, on);
}
void PreviewViewModel::setMeshGradientColors(std::vector<Color> colors) {
    assign(Property::meshGradientColors, meshGradientColors_, std::move(colors));
}

void PreviewViewModel::enableInset() {
    setUseInset(true);
    if (extractedBackgroundColor_) {
        setInsetColor(*extractedBackgroundColor_);
    }
}

void PreviewViewModel::extractBackgroundColor() {
    setExtractedBackgroundColor(borderColor(originalImage_));
}

StyleSettings PreviewViewModel::settings() const {
    StyleSettings s;
    s.screenshot = renderSource_;
    s.padding = padding_;
    s.verticalPadding = verticalPadding_;
    s.insetWidth = insetWidth_;
    s.cornerRadius = cornerRadius_;
    s.useBlurredBackground = useBlurredBackground_;
    s.blurRadius = blurRadius_;
    s.useMeshGradient = useMeshGradient_;
    s.meshGradientColors = meshGradientColors_;
    s.startColor = startColor_;
    s.endColor = endColor_;
    s.gradientAngle = gradientAngle_;
    s.useInset = useInset_;
    s.insetColor = insetColor_;
    s.shadowBlur = shadowBlur_;
    s.shadowOffset = shadowOffset_;
    s.showWatermark = AppState::shared().showWatermark();
    return s;
}

QImage PreviewViewModel::styledImage() const {
    return StyledImageRenderer::render(settings());
}

}  // namespace tavelo::styling
