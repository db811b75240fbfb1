#pragma once

#include <functional>

#include <QAbstractButton>
#include <QColor>

#include "styling/Styling.h"

class QColorDialog;

namespace tavelo::editor {

// A swatch of one colour (opacity allowed) that opens the colour dialog when clicked. Every
// colour the user points at in the dialog is written at once, so the preview follows live;
// Cancel puts back the colour the well had when the dialog opened.
class ColorWell : public QAbstractButton {
    Q_OBJECT

public:
    using Read = std::function<styling::Color()>;
    using Write = std::function<void(styling::Color)>;

    ColorWell(Read read, Write write, QSize size, QWidget* parent = nullptr);

    styling::Color color() const { return read_(); }
    // The open dialog, or null.
    QColorDialog* dialog() const { return dialog_; }
    void openDialog();

    static styling::Color fromQColor(const QColor& color);

    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Read read_;
    Write write_;
    QSize size_;
    QColorDialog* dialog_ = nullptr;
};

}  // namespace tavelo::editor
