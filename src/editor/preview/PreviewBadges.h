#pragma once

#include <QRect>

class QPainter;
class QString;

namespace tavelo::editor {

// What a view of the screenshot shows over it, the same in every view (the preview and the crop
// view): a spinner while the text is being read for redaction, a badge when it could not be read,
// a quieter note for anything else the user should know of.
class PreviewBadges {
public:
    static constexpr int spinnerSpokes = 12;
    // How often the spinner steps, in milliseconds.
    static constexpr int spinnerInterval = 80;

    // The spinner over the centre of `target`; `step` counts up to spinnerSpokes and turns it.
    static void paintSpinner(QPainter& painter, const QRect& target, int step);
    // "Not redacted" near the top of `target`.
    static void paintNotRedacted(QPainter& painter, const QRect& target);
    // `text` near the bottom of `target`.
    static void paintNote(QPainter& painter, const QRect& target, const QString& text);
};

}  // namespace tavelo::editor
