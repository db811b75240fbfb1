#pragma once

#include <QPlainTextEdit>

namespace tavelo::editor {

// The field a text mark is typed into, laid over the mark in the preview. Enter starts a new
// line; Ctrl+Enter, Esc or moving the focus elsewhere ends the typing. While it has the focus
// every key is its own: none reaches the tool keys or the window's shortcuts (Esc included,
// which would step the editor back a level more). It takes its colours from the theme.
class TextMarkField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TextMarkField(QWidget* parent = nullptr);

    // Shows the field with `text`, all of it selected, and gives it the keyboard.
    void open(const QString& text);
    // Lays the field over a mark drawn with `font` whose first line's top-left corner is at
    // `textOrigin`: the text in the field then falls where the mark's own is drawn.
    void place(const QFont& font, QPointF textOrigin);
    QString text() const { return toPlainText(); }

signals:
    // The user changed the text (not open()).
    void edited(const QString& text);
    // The typing ended: Ctrl+Enter, Esc, or the focus went elsewhere.
    void finished();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void fitToText();

    bool opening_ = false;
};

}  // namespace tavelo::editor
