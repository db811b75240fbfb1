#include "styling/PreviewRedaction.h"

#include <QCoreApplication>
#include <QPointer>

#include "styling/Palette.h"
#include "styling/PreviewViewModel.h"

namespace tavelo::styling {

namespace {

// The style properties whose change alters the styled image and so starts a pass. The watermark
// is not one of them: its switch lives outside the model.
bool restartsRedaction(PreviewViewModel::Property p) {
    using P = PreviewViewModel::Property;
    switch (p) {
        case P::extractedBackgroundColor:
        case P::originalImage:
            return false;
        default:
            return true;
    }
}

}  // namespace

PreviewRedaction::PreviewRedaction(PreviewViewModel& model, Redactor redactor, QObject* parent)
    : QObject(parent),
      model_(model),
      redactor_(std::move(redactor)),
      redactionColor_(systemColor(SystemColor::black)) {
    if (!redactor_) {
        redactor_ = [](const QImage& image, Color color, RedactionCompletion completion) {
            redactSensitiveRegions(image, color, std::move(completion));
        };
    }
    connect(&model_, &PreviewViewModel::changed, this, [this](PreviewViewModel::Property p) {
        if (restartsRedaction(p)) {
            updateRedaction();
        }
    });
}

QImage PreviewRedaction::exportImage() const {
    if (redactSensitiveText_ && redactedImage_) {
        return *redactedImage_;
    }
    return model_.styledImage();
}

void PreviewRedaction::setRedactSensitiveText(bool on) {
    if (on == redactSensitiveText_) {
        return;
    }
    redactSensitiveText_ = on;
    emit changed();
    updateRedaction();
}

void PreviewRedaction::setRedactionColor(Color color) {
    if (color == redactionColor_) {
        return;
    }
    redactionColor_ = color;
    emit changed();
    updateRedaction();
}

void PreviewRedaction::updateRedaction() {
    if (!redactSensitiveText_) {
        setRedactedImage(std::nullopt);
        return;
    }
    const std::int64_t requestID = ++redactionRequestID_;
    setRedactedImage(std::nullopt);
    const QImage styled = model_.styledImage();
    // The completion may run on any thread and after this object is gone; only the main thread
    // looks at the object, and only while it exists.
    QPointer<PreviewRedaction> self(this);
    redactor_(styled, redactionColor_, [self, requestID](std::optional<QImage> result) {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;  // the program is ending; nobody is left to show the result
        }
        QMetaObject::invokeMethod(
            app,
            [self, requestID, result = std::move(result)]() mutable {
                if (self) {
                    self->accept(requestID, std::move(result));
                }
            },
            Qt::QueuedConnection);
    });
}

void PreviewRedaction::accept(std::int64_t requestID, std::optional<QImage> result) {
    if (requestID != redactionRequestID_) {
        return;
    }
    setRedactedImage(std::move(result));
}

void PreviewRedaction::setRedactedImage(std::optional<QImage> image) {
    redactedImage_ = std::move(image);
    emit changed();
}

}  // namespace tavelo::styling
