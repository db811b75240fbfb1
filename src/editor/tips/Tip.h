#pragma once

#include <optional>

#include <QString>

namespace tavelo::editor {

class TipStore;

// A one-time hint in the editor. Its identity is its type's name, so its display count and
// invalidation are shared by every editor and kept across launches in the tip store.
class Tip {
public:
    virtual ~Tip() = default;

    const QString& id() const { return id_; }
    const QString& title() const { return title_; }
    // A symbol name shown beside the title, or empty.
    const QString& symbol() const { return symbol_; }

    // Not invalidated, and shown fewer times than its limit (if it has one).
    bool shouldDisplay() const;
    void recordDisplay();
    // For good: the tip never shows again.
    void invalidate();

protected:
    Tip(TipStore& store, QString id, QString title, QString symbol,
        std::optional<int> maxDisplayCount);

private:
    TipStore& store_;
    QString id_;
    QString title_;
    QString symbol_;
    std::optional<int> maxDisplayCount_;
};

}  // namespace tavelo::editor
