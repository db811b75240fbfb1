/*
 * Builds the controls for what lies behind the card and binds them to the shared style model
 * through small read and write callbacks. A user's action writes to the model; the model's change
 * signal then runs returnToStyle(), which may switch the fill, and after it refresh(), which
 * brings the controls back in line. The controls are re-read from the model, so a value changed
 * elsewhere shows up here by the same path. A picked picture goes through usePicture(), which
 * touches the model only once the file has loaded.
 */
#include "editor/panel/CanvasSection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "editor/panel/ColorWell.h"
#include "editor/panel/SegmentedControl.h"
#include "editor/panel/SliderRow.h"
#include "editor/window/FileDialogs.h"
#include "imageio/ImageFile.h"
#include "platform/LogLine.h"
#include "styling/Styling.h"

namespace tavelo::editor {

using styling::BackgroundFill;

CanvasSection::CanvasSection(styling::StyleModel& model, int controlsWidth, QWidget* parent)
    : PanelSection(QStringLiteral("photo"), QStringLiteral("Canvas"), parent), model_(model) {
    content().setSpacing(10);

    fillPicker_ = new SegmentedControl(fills, this);
    fillPicker_->setObjectName(QStringLiteral("canvasFill"));
    content().addWidget(fillPicker_);
    // The segment's index is cast straight to the enum, so a new fill must take the same position
    // in both lists.
    connect(fillPicker_, &SegmentedControl::chosen, this,
            [this](int index) { model_.setBackgroundFill(static_cast<BackgroundFill>(index)); });

    auto* pictureRow = new QWidget(this);
    auto* row = new QHBoxLayout(pictureRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    colorWell_ = new ColorWell([this] { return model_.backgroundColor(); },
                               [this](styling::Color c) {
                                   // A colour picked while the gradient shows also switches to the
                                   // solid fill, or the choice would not be seen. With a picture
                                   // or no fill, the colour is stored and the fill stays as it is.
                                   model_.setBackgroundColor(c);
                                   if (model_.backgroundFill() == BackgroundFill::gradient) {
                                       model_.setBackgroundFill(BackgroundFill::solid);
                                   }
                               },
                               QSize(44, 28), pictureRow);
    colorWell_->setObjectName(QStringLiteral("Background Color"));
    colorWell_->setAccessibleName(QStringLiteral("Background Color"));
    pictureButton_ = new QPushButton(QStringLiteral("Choose Picture…"), pictureRow);
    connect(pictureButton_, &QPushButton::clicked, this, [this] {
        const QString path = FileDialogs::openFileName(
            this, QStringLiteral("Choose a Background Picture"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            {QStringLiteral("Pictures (*.png *.jpg *.jpeg *.webp *.bmp *.gif)")});
        if (!path.isEmpty()) {
            usePicture(path);
        }
    });
    fitToggle_ = new QCheckBox(QStringLiteral("Fit"), pictureRow);
    fitToggle_->setToolTip(QStringLiteral("Show the whole picture instead of filling the canvas"));
    connect(fitToggle_, &QCheckBox::toggled, this,
            [this](bool on) { model_.setBackgroundImageFit(on); });
    row->addWidget(colorWell_);
    row->addWidget(pictureButton_);
    row->addWidget(fitToggle_);
    row->addStretch(1);
    content().addWidget(pictureRow);

    pictureBlur_ = new SliderRow(
        QStringLiteral("Picture Blur"), 0, 40, [this] { return model_.backgroundImageBlur(); },
        [this](double v) { model_.setBackgroundImageBlur(v); }, this);
    pictureBlur_->setFixedWidth(controlsWidth);
    content().addWidget(pictureBlur_);

    // The model holds the grain as a fraction and the row shows percent: 25 on the slider is
    // written as 0.25 and read back as 25.
    noise_ = new SliderRow(
        QStringLiteral("Noise"), 0, 100, [this] { return model_.noise() * 100; },
        [this](double v) { model_.setNoise(v / 100); }, this);
    noise_->setUnit(QStringLiteral("%"));
    noise_->setFixedWidth(controlsWidth);
    content().addWidget(noise_);

    connect(&model_, &styling::StyleModel::changed, this,
            [this](styling::StyleModel::Property property) {
                // The fill is settled first, so the refresh enables the rows that go with the new
                // fill.
                returnToStyle(property);
                refresh();
            });
    refresh();
}

void CanvasSection::returnToStyle(styling::StyleModel::Property property) {
    using Property = styling::StyleModel::Property;
    // A gradient or blur the user picks is meant to be seen, so it takes the canvas back from a
    // colour, a picture or nothing.
    switch (property) {
        case Property::startColor:
        case Property::endColor:
        case Property::gradientAngle:
        case Property::useMeshGradient:
        case Property::meshGradientColors:
        case Property::useBlurredBackground:
        case Property::blurRadius:
            // Dragging the angle reports many changes; after the first one the fill is already the
            // gradient and is not written again.
            if (model_.backgroundFill() != BackgroundFill::gradient) {
                model_.setBackgroundFill(BackgroundFill::gradient);
            }
            return;
        default:
            return;
    }
}

bool CanvasSection::usePicture(const QString& path) {
    const imageio::ImageFile::Loaded loaded = imageio::ImageFile::load(path);
    // A null image is the sign of failure. Both model writes come after this test, so a bad file
    // leaves the old picture and fill in place.
    if (loaded.image.isNull()) {
        platform::logLine(
            QStringLiteral("❌ Cannot use %1 as the background: %2").arg(path, loaded.error));
        return false;
    }
    // The picture goes in before the fill, so whatever reacts to the new fill already finds the
    // new picture.
    model_.setBackgroundImage(loaded.image);
    model_.setBackgroundFill(BackgroundFill::image);
    return true;
}

void CanvasSection::refresh() {
    const BackgroundFill fill = model_.backgroundFill();
    fillPicker_->setCurrent(static_cast<int>(fill));
    colorWell_->update();
    // This is not blocked: if the tick changes, toggled writes back the value just read from the
    // model.
    fitToggle_->setChecked(model_.backgroundImageFit());
    const bool picture = fill == BackgroundFill::image;
    fitToggle_->setEnabled(picture);
    pictureBlur_->setEnabled(picture);
    pictureBlur_->refresh();
    // Grain applies to every fill but none, while fit and blur need a picture.
    noise_->setEnabled(fill != BackgroundFill::none);
    noise_->refresh();
}

}  // namespace tavelo::editor
