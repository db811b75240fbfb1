/*
 * Wraps QSettings in typed reads and in writes that are synced at once. Each typed getter looks at
 * the type of the stored QVariant before converting, so a value of the wrong kind counts as
 * missing and is not coerced. Both constructors only choose where the store lives; everything
 * after that goes through the same settings_ object, which this class owns.
 */
#include "platform/files/SettingsStore.h"

#include <QSettings>

namespace tavelo::platform {

SettingsStore::SettingsStore()
    : settings_(new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                              QStringLiteral("Tavelo"), QStringLiteral("Tavelo"))) {}

SettingsStore::SettingsStore(const QString& iniPath)
    : settings_(new QSettings(iniPath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() {
    delete settings_;
}

bool SettingsStore::contains(const QString& key) const {
    return settings_->contains(key);
}

QVariant SettingsStore::rawValue(const QString& key) const {
    return settings_->value(key);
}

// Accepts a real Boolean, as a native value may still be, or the exact text an INI file gives
// back. Other spellings such as "1" or "True" yield the fallback.
bool SettingsStore::boolValue(const QString& key, bool fallback) const {
    const QVariant value = settings_->value(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == u"true") {
            return true;
        }
        if (text == u"false") {
            return false;
        }
    }
    return fallback;
}

void SettingsStore::setBool(const QString& key, bool value) {
    settings_->setValue(key, value);
    // sync() writes the change out and also takes in what other processes have written meanwhile.
    settings_->sync();
}

std::optional<QByteArray> SettingsStore::data(const QString& key) const {
    const QVariant value = settings_->value(key);
    switch (value.typeId()) {
        // QSettings marks byte arrays in the INI text, so their type survives reloading, unlike
        // that of a Boolean.
        case QMetaType::QByteArray:
            return value.toByteArray();
        case QMetaType::QString:
            // Hand-edited stores hold plain text; its bytes are what a writer would have stored.
            return value.toString().toUtf8();
        default:
            return std::nullopt;
    }
}

void SettingsStore::setData(const QString& key, const QByteArray& bytes) {
    settings_->setValue(key, bytes);
    settings_->sync();
}

// An INI value with an unquoted comma is read by QSettings as a string list, so it comes back as
// absent here.
std::optional<QString> SettingsStore::string(const QString& key) const {
    const QVariant value = settings_->value(key);
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

void SettingsStore::setString(const QString& key, const QString& text) {
    settings_->setValue(key, text);
    settings_->sync();
}

void SettingsStore::remove(const QString& key) {
    // QSettings also removes the keys below this one, so removing "a" takes "a/b" with it.
    settings_->remove(key);
    settings_->sync();
}

QString SettingsStore::fileName() const {
    return settings_->fileName();
}

}  // namespace tavelo::platform
