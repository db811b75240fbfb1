#pragma once

#include <optional>

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace tavelo::home {

// A theme icon drawn as a one-colour symbol: in a fixed tint, or in the text colour of the
// current palette, so it follows a switch between light and dark.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    // The first icon found under `names`; without `tint`, the palette's text colour.
    SymbolLabel(const QStringList& names, std::optional<QColor> tint, int size,
                QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList names_;
    std::optional<QColor> tint_;
};

}  // namespace tavelo::home
