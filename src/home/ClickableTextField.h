#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QString>
#include <QWidget>

class QKeyEvent;

namespace tavelo::home {

// The text box of a hot-key recorder: shows a combination, cannot be edited or selected, and
// reports clicks and key presses to its owner. It takes the keyboard focus when clicked.
class ClickableTextField : public QWidget {
    Q_OBJECT
public:
    explicit ClickableTextField(QWidget* parent = nullptr);

    std::function<void()> onClick;
    std::function<void(QKeyEvent*)> onKeyDown;
    std::function<void()> onStartListening;

    QString text() const { return text_; }
    void setText(const QString& text);
    // Drawn as a 2-point rounded border; transparent when not listening.
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    // Armed, the field waits for keys: it is filled with a tint of the border colour and says
    // so, where merely marked it only has the border.
    bool isArmedLook() const { return armed_; }
    void setArmedLook(bool armed);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Whether a key press is offered as a key equivalent before normal key handling: one
    // carrying the command modifier (Ctrl).
    static bool isKeyEquivalent(const QKeyEvent& event);
    // Qt delivers a key equivalent once more as a key press. True, once, for that press, which
    // then goes no further.
    bool takeKeyEquivalentPress(const QKeyEvent& event);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void performKeyEquivalent(QKeyEvent* event);

    struct KeyIdentity {
        int key = 0;
        quint32 nativeScanCode = 0;
    };

    std::optional<KeyIdentity> pendingKeyEquivalent_;
    QString text_;
    QColor borderColor_ = Qt::transparent;
    bool armed_ = false;
};

}  // namespace tavelo::home
