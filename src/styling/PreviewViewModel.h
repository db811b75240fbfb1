#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QImage>
#include <QObject>
#include <QSizeF>

#include "styling/Color.h"
#include "styling/StyleSettings.h"

namespace tavelo::styling {

// The style model of one screenshot in the editor. Every assignment to a style property notifies
// observers first (willChange), also when the value does not change, then once more after it
// (changed), so a view can re-read what it shows. The model stores what it is given and clamps
// nothing.
class PreviewViewModel : public QObject {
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
        tintColor,
        useBlurredBackground,
        blurRadius,
        insetWidth,
        insetColor,
        useInset,
        useMeshGradient,
        meshGradientColors,
    };
    Q_ENUM(Property)

    using Action = std::function<void()>;

    explicit PreviewViewModel(const QImage& image, QObject* parent = nullptr);

    // Plain stored callbacks, filled in by whoever opened the editor; assigning them notifies
    // nobody.
    Action onSave;
    Action onCopy;
    Action onDrag;

    const std::optional<Color>& extractedBackgroundColor() const {
        return extractedBackgroundColor_;
    }
    const QImage& originalImage() const { return originalImage_; }
    Color startColor() const { return startColor_; }
    Color endColor() const { return endColor_; }
    double gradientAngle() const { return gradientAngle_; }
    double padding() const { return padding_; }
    double verticalPadding() const { return verticalPadding_; }
    double cornerRadius() const { return cornerRadius_; }
    double shadowBlur() const { return shadowBlur_; }
    QSizeF shadowOffset() const { return shadowOffset_; }
    Color tintColor() const { return tintColor_; }
    bool useBlurredBackground() const { return useBlurredBackground_; }
    double blurRadius() const { return blurRadius_; }
    double insetWidth() const { return insetWidth_; }
    Color insetColor() const { return insetColor_; }
    bool useInset() const { return useInset_; }
    bool useMeshGradient() const { return useMeshGradient_; }
    const std::vector<Color>& meshGradientColors() const { return meshGradientColors_; }

    void setExtractedBackgroundColor(const std::optional<Color>& color);
    void setStartColor(Color color);
    void setEndColor(Color color);
    void setGradientAngle(double degrees);
    void setPadding(double points);
    void setVerticalPadding(double points);
    void setCornerRadius(double points);
    void setShadowBlur(double points);
    void setShadowOffset(QSizeF offset);
    void setTintColor(Color color);
    void setUseBlurredBackground(bool on);
    void setBlurRadius(double pixels);
    void setInsetWidth(double points);
    void setInsetColor(Color color);
    void setUseInset(bool on);
    void setUseMeshGradient(bool on);
    void setMeshGradientColors(std::vector<Color> colors);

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
    void willChange(tavelo::styling::PreviewViewModel::Property property);
    void changed(tavelo::styling::PreviewViewModel::Property property);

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
    Color startColor_;
    Color endColor_;
    double gradientAngle_ = 90;
    double padding_ = 0;
    double verticalPadding_ = 0;
    double cornerRadius_ = 12;
    double shadowBlur_ = 15;
    QSizeF shadowOffset_{0, -5};
    Color tintColor_;
    bool useBlurredBackground_ = false;
    double blurRadius_ = 15;
    double insetWidth_ = 24;
    Color insetColor_;
    bool useInset_ = false;
    bool useMeshGradient_ = false;
    std::vector<Color> meshGradientColors_;
};

}  // namespace tavelo::styling
