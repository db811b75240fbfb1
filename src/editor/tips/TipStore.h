#pragma once

#include <QHash>
#include <QString>

namespace tavelo::editor {

// Remembers, across launches, how often each tip was shown and whether it was invalidated. Kept
// in a small file of its own beside the settings, not in them. Each change is written at once,
// atomically; a file that cannot be read counts as empty.
class TipStore {
public:
    explicit TipStore(QString path);

    // ~/.config/Tavelo/tips.json (under XDG_CONFIG_HOME).
    static QString defaultPath();

    int displayCount(const QString& tipId) const;
    bool isInvalidated(const QString& tipId) const;

    void recordDisplay(const QString& tipId);
    void invalidate(const QString& tipId);

private:
    struct Record {
        int displayCount = 0;
        bool invalidated = false;
    };
    void load();
    void save() const;

    QString path_;
    QHash<QString, Record> records_;
};

}  // namespace tavelo::editor
