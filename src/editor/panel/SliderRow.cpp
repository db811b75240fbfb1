#include "editor/panel/SliderRow.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include "editor/panel/PanelWheel.h"

namespace tavelo::editor {

namespace {
const QString kLongestCaption = QStringLiteral("Corner Radius");
}  // namespace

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
    // A larger desktop font widens the captions column (sized for the longest caption, so the
    // sliders of all rows still line up) and the slider gives up that width.
    const int captions = std::max(
        captionWidth, QFontMetrics(caption_->font()).horizontalAdvance(kLongestCaption) + 8);
    caption_->setFixedWidth(captions);
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(caption);
    slider_->setFixedWidth(sliderWidth - (captions - captionWidth));
    slider_->setRange(0, steps);
    slider_->setSingleStep(steps / 100);
    slider_->setPageStep(steps / 10);
    // Tab or a click gives it the focus; merely passing the pointer over it while scrolling does
    // not, so the wheel keeps scrolling the panel.
    slider_->setFocusPolicy(Qt::StrongFocus);
    slider_->installEventFilter(this);
    value_ = new QLabel(this);
    value_->setObjectName(caption + QStringLiteral(" value"));
    value_->setFixedWidth(valueWidth);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(caption_);
    row->addWidget(slider_);
    row->addWidget(value_);
    row->addStretch(1);
    refresh();
    showValue(read_());
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (!showing_) {
            write_(valueAt(position));
            showValue(valueAt(position));
        }
    });
}

bool SliderRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ && event->type() == QEvent::Wheel && !slider_->hasFocus()) {
        passWheelToScrollArea(slider_, *static_cast<QWheelEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SliderRow::setUnit(const QString& unit) {
    unit_ = unit;
    showValue(read_());
}

void SliderRow::setValueVisible(bool visible) {
    value_->setVisible(visible);
}

QString SliderRow::valueText() const {
    return value_->text();
}

void SliderRow::showValue(double value) {
    // Whole numbers where the range is wide; a decimal where a unit is a large share of it.
    const bool fine = maximum_ - minimum_ < 10;
    value_->setText(QString::number(value, 'f', fine ? 1 : 0) + unit_);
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
    if (!(unit > 0)) {  // also NaN
        return 0;
    }
    return unit >= 1 ? steps : static_cast<int>(std::lround(unit * steps));
}

void SliderRow::refresh() {
    if (!slider_->isSliderDown()) {
        showValue(read_());
    }
    const int position = positionOf(read_());
    if (slider_->value() == position || slider_->isSliderDown()) {
        return;
    }
    showing_ = true;
    slider_->setValue(position);
    showing_ = false;
}

}  // namespace tavelo::editor
