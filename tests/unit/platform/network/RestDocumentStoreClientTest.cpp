/*
 * Checks how a document read over HTTP ends as fields, as an error text or as neither, which
 * stands for a missing document. A test points the settings at a server inside the test process,
 * tells that server how to answer the document's path, and calls read(). That helper builds a new
 * client from the settings and runs the event loop until the callback has come, so the endpoint
 * and the answer must be in place before it. Several tests then look at the requests the server
 * saw, to check what was sent as well as what came back.
 */
#include "platform/network/RestDocumentStoreClient.h"

#include <gtest/gtest.h>

#include "support/ApplicationEnvironment.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"

TAVELO_TEST_WITH_APPLICATION(QCoreApplication);

namespace tavelo::platform {
namespace {

using namespace std::chrono_literals;
using test::LocalHttpServer;

// The path of the endpoint set in SetUp(), followed by the two names read() asks for. It is both
// the key for the server's answers and the expected request, so all three must change together.
const QString documentPath = QStringLiteral("/v1/documents/taveloMeta/tavelo");

// With finished true, both optionals empty is a real outcome; with finished false, it only means
// that no callback came.
struct ReadResult {
    bool finished = false;
    std::optional<DocumentFields> fields;
    std::optional<QString> error;
};

class RestDocumentStoreClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory_.isValid());
        ASSERT_TRUE(server_.listening());
        setEndpoint(server_.url(QStringLiteral("/v1/documents")));
    }

    // Written as text, as a user or installer would; the store sees the change at once.
    void setEndpoint(const QString& endpoint) {
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // value to the file before the next read() starts.
        QSettings(settings_.fileName(), QSettings::IniFormat)
            .setValue(settings::updateEndpoint, endpoint);
    }

    // Turns the callback into a return value. The lambda writes to locals by reference, so the
    // wait has to happen here, before they go out of scope.
    ReadResult read(std::chrono::milliseconds timeout = 15s) {
        RestDocumentStoreClient client(settings_, timeout);
        ReadResult result;
        int calls = 0;
        client.readDocument(
            QStringLiteral("taveloMeta"), QStringLiteral("tavelo"),
            [&](std::optional<DocumentFields> fields, std::optional<QString> error) {
                ++calls;
                result.fields = std::move(fields);
                result.error = std::move(error);
            });
        // Waits for more than zero calls rather than exactly one, so a doubled answer also ends
        // the wait and is then caught by the count below.
        result.finished = test::processEventsUntil([&] { return calls > 0; });
        // A second answer would arrive through the same loop.
        QCoreApplication::processEvents();
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns a ReadResult.
        EXPECT_EQ(calls, 1);
        return result;
    }

    // The order of these members matters: settings_ takes its file path from directory_, which
    // must therefore be built first and is removed after settings_ is gone.
    QTemporaryDir directory_;
    SettingsStore settings_{directory_.filePath(QStringLiteral("settings.ini"))};
    LocalHttpServer server_;
};

TEST_F(RestDocumentStoreClientTest, ReadsTextFieldsAndKeepsOtherKindsFromPassingAsText) {
    server_.respondJson(documentPath, R"({
        "name": "projects/p/databases/(default)/documents/taveloMeta/tavelo",
        "fields": {
            "latest_version": {"stringValue": "1.2"},
            "download_url": {"stringValue": "https://example.com/get"},
            "build": {"integerValue": "42"},
            "flag": {"booleanValue": true},
            "bare": "not typed"
        }
    })");

    const ReadResult result = read();

    ASSERT_TRUE(result.finished);
    EXPECT_FALSE(result.error.has_value());
    ASSERT_TRUE(result.fields.has_value());
    // Fields of other kinds are kept and not dropped: all five entries count, even the untyped
    // one.
    EXPECT_EQ(result.fields->size(), 5);
    EXPECT_EQ(result.fields->value(QStringLiteral("latest_version")),
              QVariant(QStringLiteral("1.2")));
    EXPECT_EQ(result.fields->value(QStringLiteral("download_url")),
              QVariant(QStringLiteral("https://example.com/get")));
    // The number in "build" is written as a JSON string, "42", yet its integerValue tag must keep
    // it from coming out as a QString.
    for (const char* name : {"build", "flag", "bare"}) {
        EXPECT_NE(result.fields->value(QString::fromLatin1(name)).typeId(), QMetaType::QString)
            << name;
    }
    EXPECT_EQ(server_.requests(), QStringList{documentPath});
}

TEST_F(RestDocumentStoreClientTest, KeepsTheEndpointsQueryAndIgnoresATrailingSlash) {
    // The names go in before the query and without a doubled slash: "/v1/documents/?key=abc" has
    // to be requested as "/v1/documents/taveloMeta/tavelo?key=abc".
    setEndpoint(server_.url(QStringLiteral("/v1/documents/?key=abc")));
    server_.respondJson(documentPath, "{}");

    const ReadResult result = read();

    ASSERT_TRUE(result.fields.has_value());
    // An object without "fields" is a document that exists but is empty, so the optional is set
    // and holds nothing.
    EXPECT_TRUE(result.fields->isEmpty());
    EXPECT_EQ(server_.requests(), QStringList{documentPath + QStringLiteral("?key=abc")});
}

struct ReplyCase {
    const char* name;
    LocalHttpServer::Response response;
    bool hasFields;
    std::optional<QString> error;
};

TEST_F(RestDocumentStoreClientTest, TellsAMissingDocumentFromAFailedRead) {
    // Only the 404 gives neither fields nor error. The 403 has a JSON body too, but its expected
    // text is built from the status line. The last two replies are 200 and still fail: one is not
    // JSON, the other is valid JSON with an array where an object is needed.
    const ReplyCase cases[] = {
        {"missing document",
         {404, "Not Found", R"({"error": {"code": 404, "status": "NOT_FOUND"}})"},
         false,
         std::nullopt},
        {"document without fields", {200, "OK", R"({"name": "x"})"}, true, std::nullopt},
        {"access denied",
         {403, "Forbidden", R"({"error": {"code": 403}})"},
         false,
         QStringLiteral("The server replied 403 Forbidden")},
        {"server failure",
         {500, "Internal Server Error", {}},
         false,
         QStringLiteral("The server replied 500 Internal Server Error")},
        {"answer is not JSON",
         {200, "OK", "<html>sign in</html>"},
         false,
         QStringLiteral("The server's answer is not a document")},
        {"answer is a JSON array",
         {200, "OK", "[1, 2]"},
         false,
         QStringLiteral("The server's answer is not a document")},
    };
    for (const ReplyCase& replyCase : cases) {
        SCOPED_TRACE(replyCase.name);
        // All rounds share one path, so the answer set here has to take the place of the one from
        // the round before.
        server_.respond(documentPath, replyCase.response);

        const ReadResult result = read();

        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.fields.has_value(), replyCase.hasFields);
        // Compares the optionals themselves, so an error that is present but empty would not pass
        // for no error.
        EXPECT_EQ(result.error, replyCase.error);
    }
}

TEST_F(RestDocumentStoreClientTest, ErrorTextsDoNotQuoteTheEndpointsKey) {
    setEndpoint(server_.url(QStringLiteral("/v1/documents?key=SECRET")));
    // A refused request is needed to get an error text at all; the key is part of the address that
    // was asked for.
    server_.respond(documentPath, {401, "Unauthorized", {}});

    const ReadResult result = read();

    ASSERT_TRUE(result.error.has_value());
    EXPECT_FALSE(result.error->contains(u"SECRET")) << result.error->toStdString();
}

TEST_F(RestDocumentStoreClientTest, ReportsAnUnreachableOrSilentServer) {
    // A port that was just free: nothing listens there.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. Its number must be read inside this block,
        // while the probe is still listening.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    setEndpoint(QStringLiteral("http://127.0.0.1:%1/v1/documents").arg(closedPort));
    ReadResult refused = read();
    ASSERT_TRUE(refused.finished);
    EXPECT_FALSE(refused.fields.has_value());
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_FALSE(refused.error->isEmpty());

    // Back to the running server, or the second read would be refused at once and never reach its
    // timeout.
    setEndpoint(server_.url(QStringLiteral("/v1/documents")));
    server_.respond(documentPath, {200, "OK", {}, false});
    // The short timeout replaces the 15 seconds of the default, since this read can only end by
    // running out of time.
    const ReadResult silent = read(300ms);
    ASSERT_TRUE(silent.finished);
    EXPECT_FALSE(silent.fields.has_value());
    EXPECT_EQ(silent.error, QStringLiteral("The server did not answer in time"));
}

// A file that cannot be opened gives empty bytes here; the isNull() checks in the caller then stop
// the test.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(TAVELO_FIXTURES_DIR "/tls/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TEST_F(RestDocumentStoreClientTest, TrustsOnlyCertificatesTheSystemTrusts) {
    const QSslCertificate certificate(fixture("localhost-cert.pem"), QSsl::Pem);
    // QSslKey does not work out the algorithm by itself: a key file of another kind than elliptic
    // curve would load as a null key.
    const QSslKey key(fixture("localhost-key.pem"), QSsl::Ec, QSsl::Pem);
    ASSERT_FALSE(certificate.isNull());
    ASSERT_FALSE(key.isNull());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    LocalHttpServer secureServer(tls);
    ASSERT_TRUE(secureServer.listening());
    secureServer.respondJson(documentPath, R"({"fields": {"a": {"stringValue": "b"}}})");
    setEndpoint(secureServer.url(QStringLiteral("/v1/documents")));

    // A self-signed certificate: the connection is refused before anything is asked.
    const ReadResult untrusted = read();
    ASSERT_TRUE(untrusted.finished);
    EXPECT_FALSE(untrusted.fields.has_value());
    ASSERT_TRUE(untrusted.error.has_value());
    EXPECT_TRUE(secureServer.requests().isEmpty());

    // The same server once its certificate is trusted, so the refusal was the certificate's.
    const QSslConfiguration systemDefault = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = systemDefault;
    trusting.addCaCertificate(certificate);
    // The default configuration belongs to the whole process, so the added certificate is in force
    // for this one read only.
    QSslConfiguration::setDefaultConfiguration(trusting);
    const ReadResult trusted = read();
    // Restored before the assertions, because a failing ASSERT leaves the test at once and later
    // tests would go on trusting the certificate.
    QSslConfiguration::setDefaultConfiguration(systemDefault);
    ASSERT_TRUE(trusted.finished);
    EXPECT_EQ(trusted.error, std::nullopt);
    ASSERT_TRUE(trusted.fields.has_value());
    EXPECT_EQ(trusted.fields->value(QStringLiteral("a")), QVariant(QStringLiteral("b")));
}

TEST_F(RestDocumentStoreClientTest, OnlyReadsFromWebEndpoints) {
    // Covers other schemes, web schemes without a host, and text that is no address.
    const char* endpoints[] = {
        "file:///etc",        "ftp://127.0.0.1/documents", "http://",
        "https:///documents", "no address at all",         "",
    };
    for (const char* endpoint : endpoints) {
        SCOPED_TRACE(endpoint);
        setEndpoint(QString::fromUtf8(endpoint));
        RestDocumentStoreClient client(settings_);
        // The refusal must show both ways: no URL here, and the error text through the callback
        // below.
        EXPECT_FALSE(client.documentUrl(QStringLiteral("taveloMeta"), QStringLiteral("tavelo")));

        const ReadResult result = read();

        ASSERT_TRUE(result.finished);
        EXPECT_FALSE(result.fields.has_value());
        EXPECT_EQ(result.error,
                  QStringLiteral("The setting \"updateEndpoint\" is not an http or https address"));
    }
}

TEST_F(RestDocumentStoreClientTest, UsesTheBuiltInStoreWhileNoEndpointIsSet) {
    // SetUp() has stored an endpoint, which would otherwise hide the built-in one.
    settings_.remove(settings::updateEndpoint);
    RestDocumentStoreClient client(settings_);

    // Only the URL is built and read() is not called, so the test does not contact the real store.
    EXPECT_EQ(
        client.documentUrl(QStringLiteral("taveloMeta"), QStringLiteral("tavelo")),
        QUrl(QString(settings::defaultUpdateEndpoint) + QStringLiteral("/taveloMeta/tavelo")));
    // The comparison above uses the constant on both sides and would accept any scheme, so https
    // is checked separately.
    EXPECT_TRUE(settings::defaultUpdateEndpoint.startsWith(QLatin1String("https://")));
}

}  // namespace
}  // namespace tavelo::platform
