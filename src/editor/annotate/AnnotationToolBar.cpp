/*
 * Builds the annotation bar: a button per tool, the style controls, and the delete and duplicate
 * shortcuts. User input goes to the AnnotationEditor, whose signals for tool, choices and
 * selection all lead back to refresh. That function copies the editor's state into the controls,
 * with refreshing_ set so the resulting change signals are not taken for user input. The controls
 * show the selected mark if there is one, otherwise the choices for the next mark.
 */
#include "editor/annotate/AnnotationToolBar.h"

#include <cmath>

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QToolButton>

#include "editor/annotate/AnnotationEditor.h"
#include "editor/annotate/AnnotationIcons.h"
#include "editor/panel/ColorWell.h"
#include "styling/annotations/AnnotationFields.h"

namespace tavelo::editor {

namespace {

using Kind = styling::Annotation::Kind;
using Fields = styling::AnnotationFields;

// A control over the whole range of a field; the table's bounds are whole numbers.
QSpinBox* spinBox(const QString& name, const Fields::Number& field, const QString& suffix,
                  const QString& tip, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(int(field.minimum), int(field.maximum));
    box->setSuffix(suffix);
    box->setToolTip(tip);
    // Typing 25 reports one change when the edit is finished, not 2 and then 25.
    box->setKeyboardTracking(false);
    // Only a click gives the box keyboard focus, so tabbing does not land in it and take the
    // single-letter tool keys.
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

}  // namespace

AnnotationToolBar::AnnotationToolBar(AnnotationEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), group_(new QActionGroup(this)) {
    setObjectName(QStringLiteral("annotationToolBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    group_->setExclusive(true);
    for (const AnnotationToolInfo& info : annotationTools()) {
        auto* action = new QAction(AnnotationIcons::icon(info.objectName), info.label, this);
        action->setObjectName(info.objectName);
        action->setCheckable(true);
        action->setShortcut(QKeySequence(info.key));
        // The shortcut works wherever the focus is in the window, unless the focused widget claims
        // the key for itself, as a text field does.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setToolTip(
            QStringLiteral("%1 (%2)").arg(info.label, QKeySequence(info.key).toString()));
        group_->addAction(action);
        addAction(action);
        // Kept by tool so that refresh can check the action of the current one.
        actions_[info.tool] = action;
        auto* button = new QToolButton(this);
        // The button takes its icon, tooltip and checked state from the action, so keyboard and
        // mouse stay in step.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 20));
        button->setObjectName(info.objectName + QStringLiteral("Button"));
        row->addWidget(button);
        // triggered fires on user activation but not on setChecked, so refresh can check an action
        // without setting the tool again.
        connect(action, &QAction::triggered, this,
                [this, tool = info.tool] { editor_.setTool(tool); });
        if (info.tool == AnnotationTool::select) {
            row->addSpacing(6);
        }
    }
    row->addSpacing(10);

    color_ = new ColorWell(
        [this] {
            // The colour is asked for through this callback, so the well needs no copy of it;
            // refresh only has to repaint it.
            const styling::Annotation* a = editor_.selected();
            return a ? a->color : editor_.choices().color;
        },
        [this](styling::Color c) { editor_.setColor(c); }, QSize(30, 22), this);
    color_->setObjectName(QStringLiteral("annotationColor"));
    color_->setToolTip(QStringLiteral("Colour of the mark"));
    row->addWidget(color_);
    row->addSpacing(4);

    width_ = spinBox(QStringLiteral("annotationWidth"), Fields::width, QStringLiteral(" px"),
                     QStringLiteral("Stroke width"), this);
    row->addWidget(width_);
    connect(width_, &QSpinBox::valueChanged, this, [this](int v) {
        // Without this check, selecting a mark would send its displayed, rounded width back to the
        // editor as a new choice.
        if (!refreshing_) {
            editor_.setWidth(v);
        }
    });
    fill_ = toggle(QStringLiteral("annotationFill"), QStringLiteral("Fill"),
                   QStringLiteral("Fill rectangles and ellipses"));
    row->addWidget(fill_);
    connect(fill_, &QToolButton::toggled, this, [this](bool on) {
        if (!refreshing_) {
            editor_.setFilled(on);
        }
    });
    row->addSpacing(6);
    fontSize_ = spinBox(QStringLiteral("annotationFontSize"), Fields::fontSize,
                        QStringLiteral(" pt"), QStringLiteral("Text size"), this);
    row->addWidget(fontSize_);
    connect(fontSize_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!refreshing_) {
            editor_.setFontSize(v);
        }
    });
    bold_ =
        toggle(QStringLiteral("annotationBold"), QStringLiteral("B"), QStringLiteral("Bold text"));
    QFont boldFont = bold_->font();
    boldFont.setBold(true);
    bold_->setFont(boldFont);
    row->addWidget(bold_);
    connect(bold_, &QToolButton::toggled, this, [this](bool on) {
        if (!refreshing_) {
            editor_.setBold(on);
        }
    });
    pill_ = toggle(QStringLiteral("annotationPill"), QStringLiteral("Pill"),
                   QStringLiteral("Text on a background pill"));
    row->addWidget(pill_);
    connect(pill_, &QToolButton::toggled, this, [this](bool on) {
        if (!refreshing_) {
            editor_.setPill(on);
        }
    });

    auto* remove = new QAction(QStringLiteral("Delete Mark"), this);
    remove->setObjectName(QStringLiteral("deleteAnnotation"));
    remove->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    remove->setShortcutContext(Qt::WindowShortcut);
    // Connected straight to the editor, which does nothing when no mark is selected, so the action
    // needs no enabling or disabling.
    connect(remove, &QAction::triggered, &editor_, &AnnotationEditor::deleteSelection);
    addAction(remove);
    auto* duplicate = new QAction(QStringLiteral("Duplicate Mark"), this);
    duplicate->setObjectName(QStringLiteral("duplicateAnnotation"));
    // Plain D already picks the redaction tool; the Ctrl modifier keeps the two apart.
    duplicate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    duplicate->setShortcutContext(Qt::WindowShortcut);
    connect(duplicate, &QAction::triggered, &editor_, &AnnotationEditor::duplicateSelection);
    addAction(duplicate);

    connect(&editor_, &AnnotationEditor::toolChanged, this, &AnnotationToolBar::refresh);
    connect(&editor_, &AnnotationEditor::choicesChanged, this, &AnnotationToolBar::refresh);
    connect(&editor_, &AnnotationEditor::selectionChanged, this, &AnnotationToolBar::refresh);
    // Comes last, because refresh uses each control created above.
    refresh();
}

QToolButton* AnnotationToolBar::toggle(const QString& name, const QString& text,
                                       const QString& tip) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    button->setAutoRaise(true);
    // Clicking a toggle leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void AnnotationToolBar::refresh() {
    refreshing_ = true;
    // The group is exclusive, so checking this action unchecks the previous one. at() throws for a
    // tool that has no action, so the tool table must cover every tool the editor can hold.
    actions_.at(editor_.tool())->setChecked(true);
    const styling::Annotation* a = editor_.selected();
    const AnnotationChoices& c = editor_.choices();
    // The box shows whole numbers only: a width of 2.5 appears as 3, while the mark keeps 2.5.
    width_->setValue(int(std::lround(a ? a->width : c.width)));
    fill_->setChecked(a ? a->filled : c.filled);
    fontSize_->setValue(int(std::lround(a ? a->fontSize : c.fontSize)));
    bold_->setChecked(a ? a->bold : c.bold);
    pill_->setChecked(a ? a->pill : c.pill);
    // Only what the mark in hand uses can be changed.
    const std::optional<Kind> kind = a ? std::optional<Kind>(a->kind) : kindDrawnBy(editor_.tool());
    // True only for the select tool with nothing selected. The controls then stay enabled to set
    // up the next mark, and the later tests must check this first, since kind is empty.
    const bool any = !kind.has_value();
    const bool text = any || *kind == Kind::text;
    const bool shape = any || *kind == Kind::rectangle || *kind == Kind::ellipse;
    // Pixelate and blur marks offer neither width nor colour.
    const bool region = !any && (*kind == Kind::pixelate || *kind == Kind::blur);
    // Text and redaction boxes have no use for a stroke width either, though their colour control
    // stays enabled.
    width_->setEnabled(!region && (any || *kind != Kind::text) && (any || *kind != Kind::redact));
    fill_->setEnabled(shape);
    fontSize_->setEnabled(text);
    bold_->setEnabled(text);
    pill_->setEnabled(text);
    color_->setEnabled(!region);
    color_->update();
    // Reset only after all controls are set, since each setter above can emit its change signal at
    // once.
    refreshing_ = false;
}

}  // namespace tavelo::editor
