#include "editor/annotate/TextMarkField.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "styling/annotations/AnnotationShapes.h"

namespace tavelo::editor {

namespace {

// Room past the longest line for the cursor and the next letter, and the narrowest the field
// gets (for an empty text), in the field's font heights: the field stays as close to the mark as
// the text allows at any size.
constexpr double kSlack = 0.6;
constexpr double kMinimumWidth = 2;

}  // namespace

TextMarkField::TextMarkField(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("annotationTextEditor"));
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Nothing between the field's edge and its text, so the text sits where the mark's is.
    document()->setDocumentMargin(0);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    // Tab leaves the field (ending the typing) rather than typing a character the mark cannot
    // show.
    setTabChangesFocus(true);
    hide();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitToText();
        if (!opening_) {
            emit edited(toPlainText());
        }
    });
}

void TextMarkField::open(const QString& text) {
    opening_ = true;
    setPlainText(text);
    opening_ = false;
    selectAll();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void TextMarkField::place(const QFont& font, QPointF textOrigin) {
    if (this->font() != font) {
        setFont(font);
    }
    move(int(std::lround(textOrigin.x())), int(std::lround(textOrigin.y())));
    fitToText();
}

void TextMarkField::fitToText() {
    const QFontMetricsF metrics(font());
    double widest = 0;
    const QStringList lines = styling::AnnotationShapes::textLines(toPlainText());
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // The document's own line height, so every line shows without scrolling.
    double height = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        height += blockBoundingRect(block).height();
    }
    height = std::max(height, metrics.height());
    resize(int(std::ceil(
               std::max(kMinimumWidth * metrics.height(), widest + kSlack * metrics.height()))),
           int(std::ceil(height)) + 2);
    // Resizing may have scrolled the first line out of sight.
    verticalScrollBar()->setValue(0);
}

bool TextMarkField::event(QEvent* event) {
    // Every key typed here is text or editing: the window's shortcuts (tool letters, Delete,
    // Esc, Ctrl+S…) wait until the typing ends.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void TextMarkField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape || (enter && (event->modifiers() & Qt::ControlModifier))) {
        event->accept();
        emit finished();
        return;
    }
    if (enter) {
        // A plain new line, whatever the modifiers (Shift+Enter would insert a separator that is
        // not a line break in the mark).
        textCursor().insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextMarkField::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // A context menu or another window taking the focus for a moment does not end the typing.
    // Nor does a click on the preview around the field here: the preview ends it itself, so
    // that the click does nothing else.
    const bool clickAround =
        event->reason() == Qt::MouseFocusReason && QApplication::focusWidget() == parentWidget();
    if (isVisible() && !clickAround && event->reason() != Qt::PopupFocusReason &&
        event->reason() != Qt::ActiveWindowFocusReason) {
        emit finished();
    }
}

}  // namespace tavelo::editor
