/*
 * A captioned slider that edits a double through two callbacks, one reading the value and one
 * writing it. The slider itself holds only whole positions from 0 to steps, and valueAt and
 * positionOf convert between the two scales. User movement goes out through write_, while refresh
 * brings outside changes back in.
 */
#include "editor/SliderRow.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

namespace tavelo::editor {

SliderRow::SliderRow(const QString& caption, double minimum, double maximum, Read read, Write write,
                     QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(maximum),
      read_(std::move(read)),
      write_(std::move(write)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    caption_ = new QLabel(caption, this);
    caption_->setFixedWidth(captionWidth);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(caption);
    slider_->setFixedWidth(sliderWidth);
    slider_->setRange(0, steps);
    slider_->setSingleStep(steps / 100);
    slider_->setPageStep(steps / 10);
    row->addWidget(caption_);
    row->addWidget(slider_);
    row->addStretch(1);
    // Placed before the connect, so showing the initial value does not write it back.
    refresh();
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (!showing_) {
            write_(valueAt(position));
        }
    });
}

void SliderRow::setCaption(const QString& caption) {
    caption_->setText(caption);
}

QString SliderRow::caption() const {
    return caption_->text();
}

double SliderRow::valueAt(int position) const {
    return minimum_ + (maximum_ - minimum_) * position / steps;
}

int SliderRow::positionOf(double value) const {
    const double unit = (value - minimum_) / (maximum_ - minimum_);
    // An empty range with the value at its minimum gives 0/0, which fails this test and lands on
    // 0.
    if (!(unit > 0)) {  // also NaN
        return 0;
    }
    return unit >= 1 ? steps : static_cast<int>(std::lround(unit * steps));
}

void SliderRow::refresh() {
    const int position = positionOf(read_());
    if (slider_->value() == position || slider_->isSliderDown()) {
        return;
    }
    // setValue emits valueChanged before it returns; without the flag the value, rounded to a
    // slider step, would be written back.
    showing_ = true;
    slider_->setValue(position);
    showing_ = false;
}

}  // namespace tavelo::editor
