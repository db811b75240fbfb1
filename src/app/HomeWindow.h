#pragma once

#include <QString>
#include <QWidget>

namespace tavelo::app {

// The window where the program introduces itself and its preferences are set.
class HomeWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString windowTitleText = QStringLiteral("Tavelo Home");

    HomeWindow();

signals:
    void willClose(QWidget* window);

protected:
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace tavelo::app
