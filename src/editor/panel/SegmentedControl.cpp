/*
 * Lays segment buttons side by side and lets an exclusive button group keep one of them checked.
 * Each button's group id is its index in the list, so the same number serves `current_`, `chosen`
 * and `segment`. Clicks come in through the group, while `setCurrent` checks a button directly.
 */
#include "editor/panel/SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>

#include "editor/panel/SegmentButton.h"

namespace tavelo::editor {

SegmentedControl::SegmentedControl(const QStringList& segments, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < segments.size(); ++i) {
        // Two segments become first and last with no middle; a single one is rounded at both ends.
        const auto position = segments.size() == 1       ? SegmentButton::Position::only
                              : i == 0                   ? SegmentButton::Position::first
                              : i == segments.size() - 1 ? SegmentButton::Position::last
                                                         : SegmentButton::Position::middle;
        auto* button = new SegmentButton(segments[i], position, this);
        button->setObjectName(segments[i]);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group_->addButton(button, i);
        row->addWidget(button);
    }
    group_->setExclusive(true);
    // An empty list has no button 0, so there is nothing to check.
    if (QAbstractButton* first = group_->button(0)) {
        first->setChecked(true);
    }
    // `idClicked` follows clicks, not `setChecked`, which keeps `setCurrent` silent. It also fires
    // for the segment already checked, hence the comparison. The index is stored before the
    // signal, so a receiver sees the new `current`.
    connect(group_, &QButtonGroup::idClicked, this, [this](int index) {
        if (index != current_) {
            current_ = index;
            emit chosen(index);
        }
    });
}

void SegmentedControl::setCurrent(int index) {
    current_ = index;
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
    }
}

// Null for an index without a button.
QPushButton* SegmentedControl::segment(int index) const {
    return qobject_cast<QPushButton*>(group_->button(index));
}

}  // namespace tavelo::editor
