#pragma once

#include <memory>

#include <QByteArray>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "platform/network/DocumentStoreClient.h"
#include "platform/network/RestDocumentStoreClient.h"
#include "support/LocalHttpServer.h"

namespace tavelo::test {

// The release information document served from a local HTTP server, and a real REST store
// client pointed at it through the "updateEndpoint" setting of a private settings file.
// The client counts its answers, so a test can wait until a check has been answered.
class ReleaseDocumentServer : public platform::DocumentStoreClient {
public:
    ReleaseDocumentServer() {
        QSettings(settings_.fileName(), QSettings::IniFormat)
            .setValue(platform::settings::updateEndpoint,
                      server_.url(QStringLiteral("/v1/documents")));
    }

    bool ready() const { return directory_.isValid() && server_.listening(); }

    // Serves a document whose "fields" object holds the given JSON members.
    void serveFields(const QByteArray& members) {
        server_.respondJson(documentPath(), "{\"fields\": {" + members + "}}");
    }
    void serve(LocalHttpServer::Response response) { server_.respond(documentPath(), response); }

    int answers() const { return answers_; }

    void readDocument(const QString& collection, const QString& documentId,
                      Completion completion) override {
        client_.readDocument(
            collection, documentId,
            [this, completion = std::move(completion)](
                std::optional<platform::DocumentFields> fields, std::optional<QString> error) {
                completion(std::move(fields), std::move(error));
                ++answers_;
            });
    }

private:
    static QString documentPath() { return QStringLiteral("/v1/documents/taveloMeta/tavelo"); }

    QTemporaryDir directory_;
    platform::SettingsStore settings_{directory_.filePath(QStringLiteral("settings.ini"))};
    LocalHttpServer server_;
    platform::RestDocumentStoreClient client_{settings_};
    int answers_ = 0;
};

}  // namespace tavelo::test
