/*
 * Tests the whole path from a served release document to the user's answer: UpdateNotice asks the
 * UpdateChecker, and the UpdateAlert it was given is shown if there is something to offer. The box
 * and the opened URLs go to callbacks that count and record, so no dialog appears and no browser
 * starts. The tests get no completion callback from checkAndNotify(), so they watch the server's
 * answer count and run the event loop before they look at the records.
 */
#include "update/UpdateNotice.h"

#include <gtest/gtest.h>

#include "support/ApplicationEnvironment.h"
#include "support/LogCapture.h"
#include "support/ReleaseDocumentServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

TAVELO_TEST_WITH_APPLICATION(QApplication);

namespace tavelo::update {
namespace {

using test::LocalHttpServer;

struct NoticeCase {
    const char* name;
    const char* running;
    std::optional<QByteArray> fields;  // the document's fields, or
    LocalHttpServer::Response reply;   // this reply when there is no document
    int alerts;
    QList<QUrl> opened;
    QStringList log;
};

// The home window's check against a served document, with a user who always chooses "Update".
TEST(UpdateNoticeTest, AlertsOnlyForANewerVersionWithAnAddress) {
    const QUrl download(QStringLiteral("https://example.com/tavelo.deb"));
    // An alert and an opened address are separate outcomes: a newer version without an address
    // gives no alert, while one with a file: address gives an alert whose "Update" opens nothing.
    const NoticeCase cases[] = {
        {"newer, with address",
         "0.1.0",
         R"("latest_version": {"stringValue": "0.2.0"},
            "download_url": {"stringValue": "https://example.com/tavelo.deb"})",
         {},
         1,
         {download},
         {}},
        {"equal",
         "0.1.0",
         R"("latest_version": {"stringValue": "0.1.0"},
            "download_url": {"stringValue": "https://example.com/tavelo.deb"})",
         {},
         0,
         {},
         {}},
        {"newer, no address",
         "0.1.0",
         R"("latest_version": {"stringValue": "0.2.0"})",
         {},
         0,
         {},
         {}},
        {"newer, local file address",
         "0.1.0",
         R"("latest_version": {"stringValue": "0.2.0"},
            "download_url": {"stringValue": "file:///usr/bin/xterm"})",
         {},
         1,
         {},
         {}},
        {"missing document",
         "0.1.0",
         std::nullopt,
         {404, "Not Found", "{}"},
         0,
         {},
         {QStringLiteral("❌ Failed to fetch version info: Unknown error")}},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ReleaseDocumentServer server;
        ASSERT_TRUE(server.ready());
        if (c.fields) {
            server.serveFields(*c.fields);
        } else {
            server.serve(c.reply);
        }
        test::LogCapture log;
        int alerts = 0;
        QList<QUrl> opened;
        UpdateChecker checker(server);
        UpdateNotice notice(checker, UpdateAlert(
                                         [&](QMessageBox& alert) {
                                             ++alerts;
                                             for (QAbstractButton* button : alert.buttons()) {
                                                 if (button->text() == u"Update") {
                                                     // The click alone gives the answer, as the box is
                                                     // not run with exec() here.
                                                     button->click();
                                                 }
                                             }
                                         },
                                         [&](const QUrl& url) { opened << url; }));

        notice.checkAndNotify(QString::fromLatin1(c.running));
        // Several rows expect no alert at all, so an alert cannot be the signal to wait for; the
        // server's count serves for those rows too.
        ASSERT_TRUE(test::processEventsUntil([&] { return server.answers() > 0; }));
        // The count is taken on the server's side, so this pass lets the client side handle the
        // reply.
        QCoreApplication::processEvents();

        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(log.lines(), c.log);
    }
}

TEST(UpdateNoticeTest, EachCheckShowsItsOwnAlert) {
    test::ReleaseDocumentServer server;
    ASSERT_TRUE(server.ready());
    server.serveFields(R"("latest_version": {"stringValue": "1.10"},
                          "download_url": {"stringValue": "https://example.com/tavelo.deb"})");
    int alerts = 0;
    UpdateChecker checker(server);
    UpdateNotice notice(checker, UpdateAlert([&](QMessageBox& alert) { ++alerts, alert.reject(); },
                                             [](const QUrl&) {}));

    notice.checkAndNotify(QStringLiteral("1.9"));
    // Made without waiting for the first check, so neither may replace or cancel the other: the
    // same document, with 1.10 newer than 1.9, must lead to two alerts.
    notice.checkAndNotify(QStringLiteral("1.9"));
    ASSERT_TRUE(test::processEventsUntil([&] { return server.answers() == 2; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(alerts, 2);
}

}  // namespace
}  // namespace tavelo::update
