#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QImage>
#include <QObject>
#include <QRect>

#include "styling/presets/Color.h"
#include "styling/redaction/SensitiveTextRedaction.h"

namespace tavelo::styling {

class StyleModel;

// The redaction of an editor's screenshot. The text is read from the screenshot itself, once per
// screenshot, in the background; the boxes found are kept in the screenshot's pixels and handed
// to the style model, which draws them into every rendering, so a change of the style never
// starts a new reading and every style covers the same lines. While a reading runs, or after it
// failed, nothing styled may leave the editor (see blocksExport()). Lives on the main thread.
class ScreenshotRedaction : public QObject {
    Q_OBJECT

public:
    // Finds the sensitive lines of a screenshot and calls the completion exactly once, on any
    // thread.
    using Finder = std::function<void(const QImage&, SensitiveLinesCompletion)>;

    enum class State {
        off,      // redaction is switched off
        pending,  // on, and the screenshot is being read
        ready,    // on, and the boxes are in the style model
        failed,   // on, but the text could not be read: the image is not redacted
    };

    // Reads with text recognition (findSensitiveLinesInBackground) unless a finder is given.
    explicit ScreenshotRedaction(StyleModel& model, Finder finder = {}, QObject* parent = nullptr);

    bool redactSensitiveText() const { return on_; }
    Color redactionColor() const;
    State state() const;
    bool isPending() const { return state() == State::pending; }
    // Styled exports must wait while pending, and must not happen at all after a failure.
    bool blocksExport() const { return state() == State::pending || state() == State::failed; }
    // The boxes of the last reading of this screenshot; empty before one has finished.
    const std::vector<QRect>& foundBoxes() const { return found_ ? *found_ : kNoBoxes; }
    // A found box the user clicked off is not drawn until clicked on again.
    bool isFoundBoxEnabled(std::size_t index) const;
    void setFoundBoxEnabled(std::size_t index, bool enabled);
    // The found lines that are covered now: none unless the reading is done.
    int redactedLineCount() const;

    // Boxes the user drew over anything, in screenshot pixels. They are drawn whether or not the
    // text is redacted, and never wait for a reading.
    const std::vector<QRect>& manualBoxes() const { return manual_; }
    void addManualBox(const QRect& box);
    void removeManualBox(std::size_t index);
    std::int64_t redactionRequestID() const { return requestID_; }

    void setRedactSensitiveText(bool on);
    void setRedactionColor(Color color);

    // What the user chose: the switch, which found boxes are on, the boxes drawn. The undo
    // history keeps these; what a reading finds is not the user's choice.
    struct Choices {
        bool on = false;
        std::vector<bool> foundEnabled;
        std::vector<QRect> manual;
        friend bool operator==(const Choices&, const Choices&) = default;
    };
    Choices choices() const { return {on_, foundEnabled_, manual_}; }
    // Puts earlier choices back; switches of found boxes apply only to the same reading (as
    // many boxes).
    void restoreChoices(const Choices& choices);

    // The found boxes at these rectangles are switched off: at once when the reading is done,
    // else as soon as it is (a reopened project's boxes, which the reading finds again). A
    // rectangle the reading does not find switches nothing off: the text it finds stays covered.
    void switchOffWhenFound(std::vector<QRect> boxes);
    // The found boxes switched off, by their rectangles: those of the last reading, or, before
    // one has finished, those to switch off once it has.
    std::vector<QRect> switchedOffBoxes() const;

    // Reads the screenshot anew, dropping what an earlier reading found. The switch being on,
    // this is what turning it on does when the screenshot has not been read yet.
    void updateRedaction();

signals:
    // The state, the boxes or one of the settings changed.
    void changed();
    // A reading finished, with boxes or failing; exports waiting for it may go on.
    void settled();

private:
    static inline const std::vector<QRect> kNoBoxes;

    void startReading();
    void accept(std::int64_t requestID, SensitiveLines result);
    void applyToModel();
    // Switches off the found boxes at offWhenFound_'s rectangles; true when one went off.
    bool switchOffFoundBoxes();

    StyleModel& model_;
    Finder finder_;
    bool on_ = false;
    bool reading_ = false;
    // The last finished reading of this screenshot; absent before one and after a failed one.
    std::optional<std::vector<QRect>> found_;
    std::vector<bool> foundEnabled_;
    std::vector<QRect> manual_;
    // Found boxes to switch off once the reading has found them.
    std::vector<QRect> offWhenFound_;
    std::int64_t requestID_ = 0;
};

}  // namespace tavelo::styling
