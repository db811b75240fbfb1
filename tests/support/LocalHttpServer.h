#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace tavelo::test {

// A one-request-per-connection HTTP server on 127.0.0.1 that answers GETs with canned
// responses, for clients that must talk to a real socket; with a TLS configuration it speaks
// HTTPS. Runs on the test's event loop.
class LocalHttpServer {
public:
    struct Response {
        int status = 404;
        QByteArray reason = "Not Found";
        QByteArray body;
        bool answered = true;  // false: read the request and never reply
    };

    explicit LocalHttpServer(std::optional<QSslConfiguration> tls = std::nullopt)
        : secure_(tls.has_value()) {
        if (tls) {
            auto server = std::make_unique<QSslServer>();
            server->setSslConfiguration(*tls);
            server_ = std::move(server);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        server_->listen(QHostAddress::LocalHost, 0);
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(),
                         [this] {
                             while (QTcpSocket* socket = server_->nextPendingConnection()) {
                                 accept(socket);
                             }
                         });
    }

    bool listening() const { return server_->isListening(); }
    // http://127.0.0.1:<port> (https with TLS) followed by path.
    QString url(const QString& path = QString()) const {
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(secure_ ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(server_->serverPort())
            .arg(path);
    }

    // The answer to requests for this path (queries are ignored when matching). Unknown paths
    // get 404.
    void respond(const QString& path, Response response) { responses_.insert(path, response); }
    void respondJson(const QString& path, const QByteArray& json) {
        respond(path, {200, "OK", json, true});
    }

    // The request targets (path and query) in the order they arrived.
    const QStringList& requests() const { return requests_; }

private:
    void accept(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray& buffer = pending_[socket];
            buffer += socket->readAll();
            if (!buffer.contains("\r\n\r\n")) {
                return;
            }
            const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
            pending_.remove(socket);
            const QString target =
                requestLine.size() >= 2 ? QString::fromUtf8(requestLine[1]) : QString();
            requests_ << target;
            const Response response =
                responses_.value(target.section(u'?', 0, 0), Response{404, "Not Found", {}, true});
            if (!response.answered) {
                return;
            }
            socket->write(QByteArray("HTTP/1.1 ") + QByteArray::number(response.status) + ' ' +
                          response.reason +
                          "\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(response.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + response.body);
            socket->disconnectFromHost();
        });
    }

    bool secure_;
    std::unique_ptr<QTcpServer> server_;
    QHash<QString, Response> responses_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QStringList requests_;
};

}  // namespace tavelo::test
