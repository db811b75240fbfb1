#pragma once

#include <functional>

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;

namespace tavelo::editor {

// A caption in a 95-point column, then a 180-point slider over [minimum, maximum] that writes
// its value straight into the model while it moves, then the value itself. The slider is
// continuous in practice: it has far more steps than it has pixels. Showing a model value never
// writes it back, so a value outside the range stays as it is until the user moves this slider.
// The mouse wheel moves the slider only once it has the keyboard focus; until then the wheel
// scrolls the panel the slider sits in.
class SliderRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int captionWidth = 95;
    static constexpr int sliderWidth = 180;
    static constexpr int valueWidth = 48;
    static constexpr int steps = 100000;

    using Read = std::function<double()>;
    using Write = std::function<void(double)>;

    SliderRow(const QString& caption, double minimum, double maximum, Read read, Write write,
              QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;
    // Written after the value, as "°" after an angle.
    void setUnit(const QString& unit);
    // For a row whose caption already says the value.
    void setValueVisible(bool visible);
    // The value as the row shows it.
    QString valueText() const;
    QSlider& slider() { return *slider_; }
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    // The value a slider position stands for, and the position that shows a value (pinned to
    // the ends for a value outside the range).
    double valueAt(int position) const;
    int positionOf(double value) const;

    // Moves the slider to the model's value without writing anything.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValue(double value);

    double minimum_;
    double maximum_;
    Read read_;
    Write write_;
    QLabel* caption_;
    QSlider* slider_;
    QLabel* value_;
    QString unit_;
    bool showing_ = false;
};

}  // namespace tavelo::editor
