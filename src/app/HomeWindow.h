#pragma once

#include <QString>
#include <QWidget>

namespace tavelo::home {
class HomeActions;
class HomeView;
}  // namespace tavelo::home

namespace tavelo::app {

// The window where the program introduces itself and its preferences are set.
class HomeWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString windowTitleText = QStringLiteral("Tavelo Home");

    explicit HomeWindow(home::HomeActions& actions);

    home::HomeView& view() const { return *view_; }

signals:
    void willClose(QWidget* window);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    home::HomeView* view_;
};

}  // namespace tavelo::app
