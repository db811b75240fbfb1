#pragma once

#include <optional>

#include <QImage>
#include <QWidget>

class QPropertyAnimation;

namespace tavelo::editor {

// The short confirmation over the editor after a save or a copy, or the word that a save failed
// (which shows even where no notification service runs): a 220 × 220 frosted card with a large
// symbol and a title, fading in and out. It never takes mouse input.
class ConfirmationCard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)

public:
    enum class Kind { saved, copied, notSaved, projectSaved };

    static constexpr int cardSide = 220;
    static constexpr int fadeMs = 250;

    explicit ConfirmationCard(QWidget* parent = nullptr);

    // Fades the card in showing `kind`, or out when `kind` is absent. `detail`, a short line
    // under the title, says where a file went.
    void present(std::optional<Kind> kind, const QString& detail = {});

    std::optional<Kind> kind() const { return kind_; }
    QString title() const;
    QString symbol() const;
    QString detail() const { return detail_; }
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<Kind> kind_;
    Kind shownKind_ = Kind::saved;  // kept while fading out
    QString detail_;
    double opacity_ = 0;
    QPropertyAnimation* fade_;
    QImage shadow_;
};

}  // namespace tavelo::editor
