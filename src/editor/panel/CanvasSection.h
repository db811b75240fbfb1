#pragma once

#include <QString>

#include "editor/panel/PanelSection.h"
#include "styling/Styling.h"

class QCheckBox;
class QPushButton;

namespace tavelo::editor {

class ColorWell;
class SegmentedControl;
class SliderRow;

// The panel's "Canvas" box: what fills the canvas behind the card (the style chosen above, one
// colour, a picture or nothing), the colour, the picture with its fit and blur, and the grain.
// Like the rest of the panel it writes straight into the model and re-reads it on every change.
class CanvasSection : public PanelSection {
    Q_OBJECT

public:
    // The segments of the fill row, in the order of styling::BackgroundFill.
    static inline const QStringList fills{QStringLiteral("Style"), QStringLiteral("Solid"),
                                          QStringLiteral("Picture"), QStringLiteral("None")};

    CanvasSection(styling::StyleModel& model, int controlsWidth, QWidget* parent = nullptr);

    SegmentedControl& fillPicker() { return *fillPicker_; }
    ColorWell& colorWell() { return *colorWell_; }
    QPushButton& pictureButton() { return *pictureButton_; }
    QCheckBox& fitToggle() { return *fitToggle_; }
    SliderRow& pictureBlurRow() { return *pictureBlur_; }
    SliderRow& noiseRow() { return *noise_; }

    // Loads the picture at `path` as the background and switches to it. A file that cannot be
    // read is logged and changes nothing; returns whether it was taken.
    bool usePicture(const QString& path);

private:
    void refresh();
    void returnToStyle(styling::StyleModel::Property property);

    styling::StyleModel& model_;
    SegmentedControl* fillPicker_;
    ColorWell* colorWell_;
    QPushButton* pictureButton_;
    QCheckBox* fitToggle_;
    SliderRow* pictureBlur_;
    SliderRow* noise_;
};

}  // namespace tavelo::editor
