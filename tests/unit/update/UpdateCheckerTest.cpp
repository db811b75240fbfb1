/*
 * Runs UpdateChecker against a local HTTP server, one table row at a time: the row's fields or
 * error reply are served, checkForUpdate() is called with the running version, and the event loop
 * turns until the callback delivers its answer. The rows cover how versions compare, how malformed
 * or absent fields are treated, and how failed requests are logged. Each row checks the callback's
 * two values, the number of calls and the exact log output.
 */
#include "update/UpdateChecker.h"

#include <gtest/gtest.h>

#include "support/ApplicationEnvironment.h"
#include "support/LogCapture.h"
#include "support/ReleaseDocumentServer.h"

#include <QCoreApplication>

TAVELO_TEST_WITH_APPLICATION(QCoreApplication);

namespace tavelo::update {
namespace {

using test::LocalHttpServer;

struct CheckCase {
    const char* name;
    const char* running;
    std::optional<QByteArray> fields;  // the document's fields, or
    LocalHttpServer::Response reply;   // this reply when there is no document
    bool available;
    std::optional<QString> address;
    QStringList log;
};

const QString failureLine = QStringLiteral("❌ Failed to fetch version info: ");
// A fragment without braces, joined on after a version field's trailing comma. The local variable
// of the same name in the test loop hides it there.
const QByteArray address = R"("download_url": {"stringValue": "https://example.com/tavelo.deb"})";

TEST(UpdateCheckerTest, ComparesTheDocumentsVersionWithTheRunningOne) {
    // "1.10" counts as newer than "1.9" because 10 > 9, where plain text order would say the
    // opposite. In the equal and older rows the document does hold an address, yet none is to be
    // reported.
    const CheckCase cases[] = {
        {"newer, with address",
         "1.9",
         R"("latest_version": {"stringValue": "1.10"}, )" + address,
         {},
         true,
         QStringLiteral("https://example.com/tavelo.deb"),
         {}},
        {"equal",
         "0.1.0",
         R"("latest_version": {"stringValue": "0.1.0"}, )" + address,
         {},
         false,
         std::nullopt,
         {}},
        {"older",
         "2.0",
         R"("latest_version": {"stringValue": "1.9.9"}, )" + address,
         {},
         false,
         std::nullopt,
         {}},
        {"newer, no address",
         "1.0",
         R"("latest_version": {"stringValue": "1.1"})",
         {},
         true,
         std::nullopt,
         {}},
        {"version not a string",
         "1.0",
         R"("latest_version": {"integerValue": "2"}, )" + address,
         {},
         false,
         std::nullopt,
         {}},
        {"version as a bare value",
         "1.0",
         R"("latest_version": "2.0", )" + address,
         {},
         false,
         std::nullopt,
         {}},
        {"address not a string",
         "1.0",
         R"("latest_version": {"stringValue": "2.0"}, "download_url": {"nullValue": null})",
         {},
         true,
         std::nullopt,
         {}},
        {"unrelated fields only",
         "1.0",
         R"("motd": {"stringValue": "hello"})",
         {},
         false,
         std::nullopt,
         {}},
        {"missing document",
         "1.0",
         std::nullopt,
         {404, "Not Found", "{}"},
         false,
         std::nullopt,
         {failureLine + QStringLiteral("Unknown error")}},
        {"access denied",
         "1.0",
         std::nullopt,
         {403, "Forbidden", "{}"},
         false,
         std::nullopt,
         {failureLine + QStringLiteral("The server replied 403 Forbidden")}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ReleaseDocumentServer server;
        ASSERT_TRUE(server.ready());
        if (c.fields) {
            server.serveFields(*c.fields);
        } else {
            server.serve(c.reply);
        }
        test::LogCapture log;
        UpdateChecker checker(server);
        int calls = 0;
        // This flag and the address below start at values that no row expects, the opposite answer
        // and "unset", so a callback that never ran could not pass for a correct one.
        bool available = !c.available;
        std::optional<QString> address = QStringLiteral("unset");

        checker.checkForUpdate(QString::fromLatin1(c.running),
                               [&](bool updateAvailable, std::optional<QString> downloadAddress) {
                                   ++calls;
                                   available = updateAvailable;
                                   address = downloadAddress;
                               });
        ASSERT_TRUE(test::processEventsUntil([&] { return calls > 0; }));
        // One more pass gives a surplus callback the chance to arrive before the calls are
        // counted.
        QCoreApplication::processEvents();

        EXPECT_EQ(calls, 1);
        EXPECT_EQ(available, c.available);
        EXPECT_EQ(address, c.address);
        // An empty list is a demand too: a row without log lines fails if anything was captured.
        EXPECT_EQ(log.lines(), c.log);
    }
}

}  // namespace
}  // namespace tavelo::update
