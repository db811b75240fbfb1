/*
 * Reads one document from the store and judges by its version text whether a newer release is out.
 * checkForUpdate hands the store a lambda; when the reply comes, that lambda logs a failed read or
 * compares the two versions with versionOrder, and each of its paths calls the completion once.
 */
#include "update/UpdateChecker.h"

#include "platform/LogLine.h"
#include "platform/network/DocumentStoreClient.h"
#include "update/VersionOrder.h"

namespace tavelo::update {

namespace {

const QString releaseCollection = QStringLiteral("taveloMeta");
const QString releaseDocument = QStringLiteral("tavelo");
const QString latestVersionField = QStringLiteral("latest_version");
const QString downloadAddressField = QStringLiteral("download_url");

// A field's text; a field of any other kind counts as absent.
std::optional<QString> textField(const platform::DocumentFields& fields, const QString& name) {
    const auto it = fields.constFind(name);
    if (it == fields.cend() || it->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return it->toString();
}

}  // namespace

UpdateChecker::UpdateChecker(platform::DocumentStoreClient& store) : store_(store) {}

void UpdateChecker::checkForUpdate(const QString& currentVersion, Completion completion) {
    // The lambda keeps its own copies of the version and the completion and does not capture the
    // checker, so the reply does not depend on the checker still existing.
    store_.readDocument(
        releaseCollection, releaseDocument,
        [currentVersion, completion = std::move(completion)](
            std::optional<platform::DocumentFields> fields, const std::optional<QString>& error) {
            if (!fields) {
                platform::logLine(QStringLiteral("❌ Failed to fetch version info: ") +
                                  error.value_or(QStringLiteral("Unknown error")));
                completion(false, std::nullopt);
                return;
            }
            // A missing or non-text version falls back to the running one, which compares equal to
            // itself and so ends as no update.
            const QString latest = textField(*fields, latestVersionField).value_or(currentVersion);
            if (versionOrder(latest, currentVersion) > 0) {
                // The address can still be absent here, so callers must test it separately from
                // the flag.
                completion(true, textField(*fields, downloadAddressField));
            } else {
                completion(false, std::nullopt);
            }
        });
}

}  // namespace tavelo::update
