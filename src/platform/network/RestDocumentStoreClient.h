#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QUrl>

#include "platform/network/DocumentStoreClient.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace tavelo::platform {

// A document store spoken to through the Firestore REST form: GET <endpoint>/<collection>/<id>
// answers {"fields": {"name": {"stringValue": "..."}, ...}}, or 404 when there is no such
// document. Only http and https endpoints are used, with the system's certificate checks. The
// endpoint is the setting settings::updateEndpoint, read at each request.
class RestDocumentStoreClient : public DocumentStoreClient {
public:
    explicit RestDocumentStoreClient(const SettingsStore& settings,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(15));
    ~RestDocumentStoreClient() override;

    void readDocument(const QString& collection, const QString& documentId,
                      Completion completion) override;

    // Where a document is read from, or absent when the endpoint is not an http or https
    // address with a host. The endpoint's query (an API key, say) is kept.
    std::optional<QUrl> documentUrl(const QString& collection, const QString& documentId) const;

    // The fields of a document in REST form; absent when the text is not a JSON object.
    // A document without "fields" has none.
    static std::optional<DocumentFields> parseDocument(const QByteArray& body);

private:
    static void deliver(QNetworkReply* reply, const Completion& completion);

    const SettingsStore& settings_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

}  // namespace tavelo::platform
