#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariant>

class QSettings;

namespace tavelo::platform {

// The per-user key-value store of preferences (~/.config/Tavelo/Tavelo.conf).
// Every read goes to the store, so a value written anywhere in the process is seen at once;
// writes are flushed to disk straight away so other processes (the CLI) see them too.
// Defaults are supplied by the reader and never written.
class SettingsStore {
public:
    // The user's store: native format, organisation and application "Tavelo".
    SettingsStore();
    // A store in the given INI file, for tests.
    explicit SettingsStore(const QString& iniPath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool contains(const QString& key) const;
    // The stored object as it is, or an invalid QVariant when absent. INI keeps no types:
    // a stored Boolean reads back as the text "true" or "false".
    QVariant rawValue(const QString& key) const;

    // A Boolean key: the stored value, or fallback when absent or not a Boolean.
    bool boolValue(const QString& key, bool fallback) const;
    void setBool(const QString& key, bool value);

    // A data key: its raw bytes, or absent.
    std::optional<QByteArray> data(const QString& key) const;
    void setData(const QString& key, const QByteArray& bytes);

    // A string key (for example an address): its text, or absent when missing or not text.
    std::optional<QString> string(const QString& key) const;
    void setString(const QString& key, const QString& text);

    void remove(const QString& key);
    QString fileName() const;

private:
    QSettings* settings_;
};

}  // namespace tavelo::platform
