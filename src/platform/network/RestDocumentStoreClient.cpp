/*
 * Reads one JSON document per call over HTTP and passes its fields, or the reason there are none,
 * to a completion. readDocument() builds the address from the settings, starts a GET request and
 * leaves it to deliver() to sort the finished reply into missing, failed, malformed or parsed. The
 * completion runs from the event loop, also when the address is refused before anything is sent.
 */
#include "platform/network/RestDocumentStoreClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "platform/network/WebAddress.h"

namespace tavelo::platform {

namespace {

constexpr int httpNotFound = 404;

QString describeFailure(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        // Qt's own text for this quotes the whole address, query and all.
        const QString reason =
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // Trimming removes the space left at the end when the server sends no reason phrase, as
        // with HTTP/2.
        return QStringLiteral("The server replied %1 %2").arg(status.toInt()).arg(reason).trimmed();
    }
    // Qt ends a request that exceeds its transfer timeout by aborting it, so a cancelled operation
    // is reported as a timeout too.
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError) {
        return QStringLiteral("The server did not answer in time");
    }
    // Qt's texts for these name at most the host, never the query that may carry a key.
    return reply->errorString();
}

}  // namespace

std::unique_ptr<DocumentStoreClient> DocumentStoreClient::create(const SettingsStore& settings) {
    return std::make_unique<RestDocumentStoreClient>(settings);
}

RestDocumentStoreClient::RestDocumentStoreClient(const SettingsStore& settings,
                                                 std::chrono::milliseconds timeout)
    : settings_(settings), timeout_(timeout), network_(std::make_unique<QNetworkAccessManager>()) {}

RestDocumentStoreClient::~RestDocumentStoreClient() = default;

std::optional<QUrl> RestDocumentStoreClient::documentUrl(const QString& collection,
                                                         const QString& documentId) const {
    // Read anew for each document, so a changed setting takes effect at the next read. Strict mode
    // makes a malformed address invalid where Qt would otherwise try to correct it.
    QUrl url(settings_.string(settings::updateEndpoint).value_or(settings::defaultUpdateEndpoint),
             QUrl::StrictMode);
    if (!isWebAddress(url)) {
        return std::nullopt;
    }
    QString path = url.path();
    // Keeps the joined path free of double slashes: "/v1//" with collection "a" and document "b"
    // becomes "/v1/a/b", and an empty path becomes "/a/b". A query in the setting is left in
    // place.
    while (path.endsWith(u'/')) {
        path.chop(1);
    }
    url.setPath(path + u'/' + collection + u'/' + documentId);
    url.setFragment(QString());
    return url;
}

void RestDocumentStoreClient::readDocument(const QString& collection, const QString& documentId,
                                           Completion completion) {
    const std::optional<QUrl> url = documentUrl(collection, documentId);
    // The queued call below has network_ as its context object, so it is dropped if the client is
    // destroyed before it runs.
    if (!url) {
        // Answered through the event loop like every other outcome, so callers see one order.
        QMetaObject::invokeMethod(
            network_.get(),
            [completion = std::move(completion)] {
                completion(std::nullopt, QStringLiteral("The setting \"%1\" is not an http or "
                                                        "https address")
                                             .arg(settings::updateEndpoint));
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(*url);
    request.setRawHeader("Accept", "application/json");
    // This limits the time without any data moving, not the whole transfer, so a slow but steady
    // answer may take longer.
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    QNetworkReply* reply = network_->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, completion = std::move(completion)] {
                         // The reply is still emitting its signal, so it cannot be deleted on the
                         // spot. The deletion waits for the event loop, which leaves the reply
                         // readable in deliver().
                         reply->deleteLater();
                         deliver(reply, completion);
                     });
}

void RestDocumentStoreClient::deliver(QNetworkReply* reply, const Completion& completion) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Must come before the error test: Qt reports a 404 as an error as well, and the caller would
    // then get a failure where the document merely does not exist.
    if (status.isValid() && status.toInt() == httpNotFound) {
        completion(std::nullopt, std::nullopt);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        completion(std::nullopt, describeFailure(reply));
        return;
    }
    std::optional<DocumentFields> fields = parseDocument(reply->readAll());
    if (!fields) {
        completion(std::nullopt, QStringLiteral("The server's answer is not a document"));
        return;
    }
    completion(std::move(fields), std::nullopt);
}

std::optional<DocumentFields> RestDocumentStoreClient::parseDocument(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    DocumentFields fields;
    // A document without "fields" gives an empty object here and so an empty result, which is
    // different from the nullopt for a body that is not a JSON object.
    const QJsonObject named = document.object().value(u"fields").toObject();
    for (auto it = named.begin(); it != named.end(); ++it) {
        // {"title": {"stringValue": "x"}} yields the text "x" under "title". A field without a
        // string there, such as {"integerValue": "7"}, takes the other branch.
        const QJsonValue text = it.value().toObject().value(u"stringValue");
        // Any other kind of value is kept as JSON, which no reader takes for text.
        fields.insert(it.key(), text.isString() ? QVariant(text.toString())
                                                : QVariant::fromValue(it.value()));
    }
    return fields;
}

}  // namespace tavelo::platform
