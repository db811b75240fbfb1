/*
 * Holds a display count and an invalidated flag per tip id in a hash and mirrors them to a JSON
 * file. The constructor reads the file once; after that, lookups are answered from memory and a
 * change rewrites the whole file from the hash. An id without a record reads as zero displays and
 * not invalidated, and looking it up adds no record.
 */
#include "editor/tips/TipStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace tavelo::editor {

namespace {
const QString kDisplayCount = QStringLiteral("displayCount");
const QString kInvalidated = QStringLiteral("invalidated");
constexpr qint64 kMaxFileSize = 64 * 1024;
}  // namespace

TipStore::TipStore(QString path) : path_(std::move(path)) {
    load();
}

QString TipStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tavelo/tips.json");
}

int TipStore::displayCount(const QString& tipId) const {
    return records_.value(tipId).displayCount;
}

bool TipStore::isInvalidated(const QString& tipId) const {
    return records_.value(tipId).invalidated;
}

void TipStore::recordDisplay(const QString& tipId) {
    ++records_[tipId].displayCount;
    save();
}

void TipStore::invalidate(const QString& tipId) {
    Record& record = records_[tipId];
    if (record.invalidated) {
        return;
    }
    record.invalidated = true;
    save();
}

void TipStore::load() {
    QFile file(path_);
    // A missing file has size 0 and gets past the size test, so it is the failing open that leaves
    // the records empty.
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // A count of -3 in the file becomes 0, as does one that is absent or not a number.
        records_[it.key()] = Record{std::max(0, entry.value(kDisplayCount).toInt()),
                                    entry.value(kInvalidated).toBool()};
    }
}

void TipStore::save() const {
    QJsonObject root;
    for (auto it = records_.begin(); it != records_.end(); ++it) {
        root.insert(it.key(), QJsonObject{{kDisplayCount, it.value().displayCount},
                                          {kInvalidated, it.value().invalidated}});
    }
    // QSaveFile does not create folders, so without this a first save into a missing folder would
    // fail.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
        file.commit();  // a tip shown once more is all that is lost when this fails
    }
}

}  // namespace tavelo::editor
