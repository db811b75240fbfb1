#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QImage>
#include <QObject>

#include "styling/Color.h"
#include "styling/SensitiveTextRedaction.h"

namespace tavelo::styling {

class PreviewViewModel;

// The redacted copy of an editor's preview. Each pass renders the styled image, has it redacted
// in the background and takes the result on the main thread only if no newer pass has started
// meanwhile, so the newest request wins whatever order the passes finish in. Passes are not
// cancelled; a stale one runs to its end and its result is dropped. Lives on the main thread.
class PreviewRedaction : public QObject {
    Q_OBJECT

public:
    // Redacts an image and calls the completion exactly once, on any thread.
    using Redactor = std::function<void(const QImage&, Color, RedactionCompletion)>;

    // Redacts with text recognition (redactSensitiveRegions) unless a redactor is given. A pass
    // starts on every change of the switch, the colour, or one of the model's style properties.
    explicit PreviewRedaction(PreviewViewModel& model, Redactor redactor = {},
                              QObject* parent = nullptr);

    bool redactSensitiveText() const { return redactSensitiveText_; }
    Color redactionColor() const { return redactionColor_; }
    const std::optional<QImage>& redactedImage() const { return redactedImage_; }
    std::int64_t redactionRequestID() const { return redactionRequestID_; }

    // On, with no redacted image yet: the preview shows the plain styled image and a spinner.
    bool isPending() const { return redactSensitiveText_ && !redactedImage_; }

    // The image to show and export: the redacted one when redaction is on and has a result,
    // otherwise the styled image rendered now.
    QImage exportImage() const;

    void setRedactSensitiveText(bool on);
    void setRedactionColor(Color color);

    // One pass: with the switch off, drops the redacted image; otherwise numbers a new request,
    // drops the current result, renders the styled image and hands it to the redactor.
    void updateRedaction();

signals:
    // The redacted image, the pending state or one of the settings changed.
    void changed();

private:
    void accept(std::int64_t requestID, std::optional<QImage> result);
    void setRedactedImage(std::optional<QImage> image);

    PreviewViewModel& model_;
    Redactor redactor_;
    bool redactSensitiveText_ = false;
    Color redactionColor_;
    std::optional<QImage> redactedImage_;
    std::int64_t redactionRequestID_ = 0;
};

}  // namespace tavelo::styling
