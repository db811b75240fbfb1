#pragma once

#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace tavelo::editor {

// Sends the keys that belong to the canvas back to it from the editor's fields (the toolbar's
// and the panel's spin boxes, combo boxes, switches…):
// - Esc in a field gives the keyboard back to the canvas, and goes no further (the window's Esc
//   would deselect, or close the editor);
// - Enter in a spin box takes the typed number and gives the keyboard back;
// - in a spin box, the tool letters and undo and redo (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y) reach the
//   window's shortcuts instead of the box, which has no use for them; digits, Backspace, Delete
//   and the arrows stay the box's while it has the focus.
// Watches the application's key events, so fields added later are covered too.
class FieldKeyRouter : public QObject {
    Q_OBJECT

public:
    FieldKeyRouter(QWidget* canvas, const std::vector<QWidget*>& fieldAreas,
                   QObject* parent = nullptr);
    ~FieldKeyRouter() override;

    // Whether a spin box leaves this key to the window's shortcuts.
    static bool isCanvasKey(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inFieldArea(const QWidget* widget) const;

    QPointer<QWidget> canvas_;
    std::vector<QPointer<QWidget>> fieldAreas_;
};

}  // namespace tavelo::editor
