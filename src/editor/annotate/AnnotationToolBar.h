#pragma once

#include <map>

#include <QWidget>

#include "editor/annotate/AnnotationTool.h"

class QAction;
class QActionGroup;
class QSpinBox;
class QToolButton;

namespace tavelo::editor {

class AnnotationEditor;
class ColorWell;

// The annotation half of the editor's toolbar: a button per tool, each also picked by its key
// (V, A, L, R, E, P, H, T, N, X, B, D), then the colour, the stroke width, the fill of shapes
// and the size, weight and background pill of text. The controls show the selected mark's
// values when a mark is selected, else the choices the next mark gets. Delete and Backspace
// remove the selected mark; Ctrl+D duplicates it.
class AnnotationToolBar : public QWidget {
    Q_OBJECT

public:
    AnnotationToolBar(AnnotationEditor& editor, QWidget* parent = nullptr);

    QAction& toolAction(AnnotationTool tool) { return *actions_.at(tool); }
    ColorWell& colorWell() { return *color_; }
    QSpinBox& widthBox() { return *width_; }
    QSpinBox& fontSizeBox() { return *fontSize_; }
    QToolButton& fillButton() { return *fill_; }
    QToolButton& boldButton() { return *bold_; }
    QToolButton& pillButton() { return *pill_; }

private:
    void refresh();
    QToolButton* toggle(const QString& name, const QString& text, const QString& tip);

    AnnotationEditor& editor_;
    QActionGroup* group_;
    std::map<AnnotationTool, QAction*> actions_;
    ColorWell* color_;
    QSpinBox* width_;
    QSpinBox* fontSize_;
    QToolButton* fill_;
    QToolButton* bold_;
    QToolButton* pill_;
    bool refreshing_ = false;
};

}  // namespace tavelo::editor
