#pragma once

#include <memory>
#include <optional>

#include <QImage>
#include <QString>
#include <QWidget>

namespace tavelo::styling {
class PreviewViewModel;
}

namespace tavelo::app {

// The floating window in which one screenshot is styled. It owns the screenshot's style model
// and shows the styled image scaled to fit.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QString windowTitleText = QStringLiteral("Style Screenshot");

    PreviewWindow(const QImage& image, std::optional<QString> saveFolder);
    ~PreviewWindow() override;

    styling::PreviewViewModel& model() { return *model_; }
    const std::optional<QString>& saveFolder() const { return saveFolder_; }

    // Width + 100 by height + 400 around the screenshot, but never larger than the screen's
    // available area.
    static QSize initialSize(QSize imageSize, QSize availableSize);

signals:
    void willClose(QWidget* window);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<styling::PreviewViewModel> model_;
    std::optional<QString> saveFolder_;
    QImage styled_;
    bool stale_ = true;
};

}  // namespace tavelo::app
