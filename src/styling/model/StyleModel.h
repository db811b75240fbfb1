#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QSizeF>

#include "styling/model/StyleSettings.h"
#include "styling/presets/Color.h"

namespace tavelo::styling {

// The style model of one screenshot in the editor. Every assignment to a style property notifies
// observers first (willChange), also when the value does not change, then once more after it
// (changed), so a view can re-read what it shows. The model stores what it is given and clamps
// nothing.
class StyleModel : public QObject {
    Q_OBJECT

public:
    enum class Property {
        extractedBackgroundColor,
        originalImage,
        startColor,
        endColor,
        gradientAngle,
        padding,
        verticalPadding,
        cornerRadius,
        shadowBlur,
        shadowOffset,
        accentColor,
        useBlurredBackground,
        blurRadius,
        insetWidth,
        insetColor,
        useInset,
        useMeshGradient,
        meshGradientColors,
        redactionBoxes,
        redactionColor,
        backgroundFill,
        backgroundColor,
        backgroundImage,
        backgroundImageFit,
        backgroundImageBlur,
        noise,
        canvasAspect,
        alignment,
        placementOffset,
        outputSize,
        crop,
        annotations,
    };
    Q_ENUM(Property)

    using Action = std::function<void()>;

    explicit StyleModel(const QImage& image, QObject* parent = nullptr);

    // Plain stored callbacks, filled in by whoever opened the editor; assigning them notifies
    // nobody.
    Action onSave;
    Action onCopy;
    Action onDrag;
    // The document this model was last read from (StyleDocument), so that saving it again
    // keeps what a newer Tavelo wrote into it.
    QJsonObject keptDocument;

    const std::optional<Color>& extractedBackgroundColor() const {
        return extractedBackgroundColor_;
    }
    const QImage& originalImage() const { return originalImage_; }
    Color startColor() const { return style_.startColor; }
    Color endColor() const { return style_.endColor; }
    double gradientAngle() const { return style_.gradientAngle; }
    double padding() const { return style_.padding; }
    double verticalPadding() const { return style_.verticalPadding; }
    double cornerRadius() const { return style_.cornerRadius; }
    double shadowBlur() const { return style_.shadowBlur; }
    QSizeF shadowOffset() const { return style_.shadowOffset; }
    Color accentColor() const { return accentColor_; }
    bool useBlurredBackground() const { return style_.useBlurredBackground; }
    double blurRadius() const { return style_.blurRadius; }
    double insetWidth() const { return style_.insetWidth; }
    Color insetColor() const { return style_.insetColor; }
    bool useInset() const { return style_.useInset; }
    bool useMeshGradient() const { return style_.useMeshGradient; }
    const std::vector<Color>& meshGradientColors() const { return style_.meshGradientColors; }
    const std::vector<QRect>& redactionBoxes() const { return style_.redactionBoxes; }
    Color redactionColor() const { return style_.redactionColor; }
    BackgroundFill backgroundFill() const { return style_.backgroundFill; }
    Color backgroundColor() const { return style_.backgroundColor; }
    const QImage& backgroundImage() const { return style_.backgroundImage; }
    bool backgroundImageFit() const { return style_.backgroundImageFit; }
    double backgroundImageBlur() const { return style_.backgroundImageBlur; }
    double noise() const { return style_.noise; }
    QSizeF canvasAspect() const { return style_.canvasAspect; }
    CanvasAlignment alignment() const { return style_.alignment; }
    QPointF placementOffset() const { return style_.placementOffset; }
    QSize outputSize() const { return style_.outputSize; }
    // The part of the screenshot that is styled, in its pixels; empty for all of it.
    QRect crop() const { return crop_; }
    // The part styled: the crop, or the whole screenshot.
    QRect cropArea() const;
    const std::vector<Annotation>& annotations() const { return style_.annotations; }

    void setExtractedBackgroundColor(const std::optional<Color>& color);
    void setStartColor(Color color);
    void setEndColor(Color color);
    void setGradientAngle(double degrees);
    void setPadding(double points);
    void setVerticalPadding(double points);
    void setCornerRadius(double points);
    void setShadowBlur(double points);
    void setShadowOffset(QSizeF offset);
    void setAccentColor(Color color);
    void setUseBlurredBackground(bool on);
    void setBlurRadius(double pixels);
    void setInsetWidth(double points);
    void setInsetColor(Color color);
    void setUseInset(bool on);
    void setUseMeshGradient(bool on);
    void setMeshGradientColors(std::vector<Color> colors);
    // The boxes drawn over the screenshot, in its pixels; set by the redaction, not by the user's
    // style controls.
    void setRedactionBoxes(std::vector<QRect> boxes);
    void setRedactionColor(Color color);
    void setBackgroundFill(BackgroundFill fill);
    void setBackgroundColor(Color color);
    void setBackgroundImage(QImage image);
    void setBackgroundImageFit(bool fit);
    void setBackgroundImageBlur(double points);
    // Grain amount, 0…1.
    void setNoise(double amount);
    // Width to height; an empty size is Auto.
    void setCanvasAspect(QSizeF aspect);
    void setAlignment(CanvasAlignment alignment);
    void setPlacementOffset(QPointF offset);
    // Pixels of the finished image; an empty size keeps the canvas's own.
    void setOutputSize(QSize size);
    // Kept within the screenshot; a rect that misses it, or covers all of it, is no crop. Every
    // rendering and export styles only this part; redaction boxes stay in the whole screenshot's
    // pixels and are cut to it when rendered.
    void setCrop(QRect crop);
    // The marks over the screenshot, in its pixels, drawn in order.
    void setAnnotations(std::vector<Annotation> annotations);

    // Switches the inset border on and adopts the screenshot's own border colour, when there is
    // one, as the inset colour.
    void enableInset();

    // Recomputes extractedBackgroundColor from the screenshot's outermost ring of pixels.
    void extractBackgroundColor();

    // The styled image, rendered anew on every read.
    QImage styledImage() const;

    // What a rendering reads, captured now; the watermark flag comes from the shared AppState.
    StyleSettings settings() const;

signals:
    void willChange(tavelo::styling::StyleModel::Property property);
    void changed(tavelo::styling::StyleModel::Property property);

private:
    template <typename T>
    void assign(Property property, T& field, T value) {
        emit willChange(property);
        field = std::move(value);
        emit changed(property);
    }

    std::optional<Color> extractedBackgroundColor_;
    QImage originalImage_;
    // The screenshot in a pixel format the renderer reads directly; converted once, since the
    // screenshot never changes.
    QImage renderSource_;
    QRect crop_;
    // renderSource_ cut to the crop, made once per crop.
    QImage croppedSource_;
    std::shared_ptr<PictureLayout> pictureLayout_;
    // The style itself; its screenshot and watermark flag stay unset (settings() fills them in).
    StyleSettings style_;
    Color accentColor_;
};

}  // namespace tavelo::styling
