#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QPushButton;

namespace tavelo::editor {

// A row of joined, mutually exclusive segments. `chosen` reports a click on a segment other than
// the current one, so an owner writes its value only when it changes.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList& segments, QWidget* parent = nullptr);

    int current() const { return current_; }
    // Shows a segment as chosen without reporting it.
    void setCurrent(int index);
    QPushButton* segment(int index) const;

signals:
    void chosen(int index);

private:
    QButtonGroup* group_;
    int current_ = 0;
};

}  // namespace tavelo::editor
