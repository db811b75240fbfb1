/*
 * Gives uniform access to the model's differently typed properties through one variant, so that a
 * history can store and restore them alike. accessorOf() is the single table behind recorded(),
 * read() and write(): a property listed there is recorded, readable and writable at once. typed()
 * builds each entry from a getter and setter pair. bytes() stands apart and estimates the memory a
 * stored value holds.
 */
#include "styling/model/PropertyValue.h"

#include <type_traits>
#include <utility>

namespace tavelo::styling {

namespace {

using P = StyleModel::Property;

// Reads and writes one property through the model's typed accessors.
struct Accessor {
    // Plain function pointers suffice, since the getter and setter are fixed at compile time and
    // nothing has to be captured.
    PropertyValue::Value (*read)(const StyleModel&);
    void (*write)(StyleModel&, const PropertyValue::Value&);
};

// The stored type comes from the getter, with reference and const removed: one returning const
// std::vector<Color>& gives std::vector<Color>. That type must occur exactly once among the
// alternatives of Value, otherwise the code does not compile.
template <auto Get, auto Set>
Accessor typed() {
    using T = std::decay_t<std::invoke_result_t<decltype(Get), const StyleModel&>>;
    return {[](const StyleModel& m) { return PropertyValue::Value((m.*Get)()); },
            [](StyleModel& m, const PropertyValue::Value& v) {
                // A value of another type, including std::monostate, is skipped without an error,
                // so the setter is not called.
                if (const T* value = std::get_if<T>(&v)) {
                    (m.*Set)(*value);
                }
            }};
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new property. One that is to be undoable needs its case here, and its type in Value.
std::optional<Accessor> accessorOf(P p) {
    using M = StyleModel;
    switch (p) {
        case P::startColor:
            return typed<&M::startColor, &M::setStartColor>();
        case P::endColor:
            return typed<&M::endColor, &M::setEndColor>();
        case P::gradientAngle:
            return typed<&M::gradientAngle, &M::setGradientAngle>();
        case P::padding:
            return typed<&M::padding, &M::setPadding>();
        case P::verticalPadding:
            return typed<&M::verticalPadding, &M::setVerticalPadding>();
        case P::cornerRadius:
            return typed<&M::cornerRadius, &M::setCornerRadius>();
        case P::shadowBlur:
            return typed<&M::shadowBlur, &M::setShadowBlur>();
        case P::shadowOffset:
            return typed<&M::shadowOffset, &M::setShadowOffset>();
        case P::accentColor:
            return typed<&M::accentColor, &M::setAccentColor>();
        case P::useBlurredBackground:
            return typed<&M::useBlurredBackground, &M::setUseBlurredBackground>();
        case P::blurRadius:
            return typed<&M::blurRadius, &M::setBlurRadius>();
        case P::insetWidth:
            return typed<&M::insetWidth, &M::setInsetWidth>();
        case P::insetColor:
            return typed<&M::insetColor, &M::setInsetColor>();
        case P::useInset:
            return typed<&M::useInset, &M::setUseInset>();
        case P::useMeshGradient:
            return typed<&M::useMeshGradient, &M::setUseMeshGradient>();
        case P::meshGradientColors:
            return typed<&M::meshGradientColors, &M::setMeshGradientColors>();
        case P::redactionColor:
            return typed<&M::redactionColor, &M::setRedactionColor>();
        case P::backgroundFill:
            return typed<&M::backgroundFill, &M::setBackgroundFill>();
        case P::backgroundColor:
            return typed<&M::backgroundColor, &M::setBackgroundColor>();
        case P::backgroundImage:
            return typed<&M::backgroundImage, &M::setBackgroundImage>();
        case P::backgroundImageFit:
            return typed<&M::backgroundImageFit, &M::setBackgroundImageFit>();
        case P::backgroundImageBlur:
            return typed<&M::backgroundImageBlur, &M::setBackgroundImageBlur>();
        case P::noise:
            return typed<&M::noise, &M::setNoise>();
        case P::canvasAspect:
            return typed<&M::canvasAspect, &M::setCanvasAspect>();
        case P::alignment:
            return typed<&M::alignment, &M::setAlignment>();
        case P::placementOffset:
            return typed<&M::placementOffset, &M::setPlacementOffset>();
        case P::outputSize:
            return typed<&M::outputSize, &M::setOutputSize>();
        case P::crop:
            return typed<&M::crop, &M::setCrop>();
        case P::annotations:
            return typed<&M::annotations, &M::setAnnotations>();
        // Derived by the model, the screenshot itself, or set by the redaction.
        case P::extractedBackgroundColor:
        case P::originalImage:
        case P::redactionBoxes:
            return std::nullopt;
    }
    // Reached only by a number outside the listed properties, which is then treated as not
    // recorded.
    return std::nullopt;
}

// Adds what the vector and the string hold outside the object. With 16-byte points and 2-byte
// characters, a mark of 3 points and a text of 5 characters counts sizeof(Annotation) + 48 + 10.
std::size_t bytesOf(const Annotation& a) {
    return sizeof(Annotation) + a.points.size() * sizeof(QPointF) +
           static_cast<std::size_t>(a.text.size()) * sizeof(QChar);
}

}  // namespace

bool PropertyValue::recorded(P property) {
    return accessorOf(property).has_value();
}

PropertyValue::Value PropertyValue::read(const StyleModel& model, P property) {
    const std::optional<Accessor> accessor = accessorOf(property);
    return accessor ? accessor->read(model) : Value();
}

// The value goes in through the public setter, so a restored crop is clipped to the screenshot
// just like a new one.
void PropertyValue::write(StyleModel& model, P property, const Value& value) {
    if (const std::optional<Accessor> accessor = accessorOf(property)) {
        accessor->write(model, value);
    }
}

std::size_t PropertyValue::bytes(const Value& value) {
    // Alternatives without storage of their own, such as bool, double or QRect, are fully counted
    // by this. The branches below add only what lies outside the variant.
    std::size_t total = sizeof(Value);
    if (const auto* image = std::get_if<QImage>(&value)) {
        // A 1000 x 500 picture at 32 bits a pixel adds 2,000,000 bytes, and a null one adds 0.
        total += static_cast<std::size_t>(image->sizeInBytes());
    } else if (const auto* colors = std::get_if<std::vector<Color>>(&value)) {
        total += colors->size() * sizeof(Color);
    } else if (const auto* marks = std::get_if<std::vector<Annotation>>(&value)) {
        for (const Annotation& a : *marks) {
            total += bytesOf(a);
        }
    } else if (const auto* choices = std::get_if<ScreenshotRedaction::Choices>(&value)) {
        // The flags count as one bit each, rounded down: 20 of them add 2 bytes.
        total += choices->foundEnabled.size() / 8 + choices->manual.size() * sizeof(QRect);
    }
    return total;
}

}  // namespace tavelo::styling
