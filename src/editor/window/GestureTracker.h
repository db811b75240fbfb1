#pragma once

#include <QObject>

class QWidget;

namespace tavelo::editor {

class EditorDocument;

// Makes each gesture inside `scope` one undo step of the document: every mouse press starts a
// gesture and the release ends it, so whatever one press-and-drag changes (a slider dragged, a
// mark drawn or moved) undoes at once; so does a key from its press to its release, however
// long it repeats. Typing a text mark stays one step until it ends.
class GestureTracker : public QObject {
    Q_OBJECT

public:
    GestureTracker(EditorDocument& document, QWidget& scope, QObject* parent = nullptr);
    ~GestureTracker() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorDocument& document_;
    QWidget& scope_;
};

}  // namespace tavelo::editor
