#pragma once

#include <optional>

#include <QDBusConnection>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tavelo::platform {

// Waits for the Response signal of one desktop-portal request
// (org.freedesktop.portal.Request). Lives and waits on the thread that makes the request.
class PortalRequestWaiter : public QObject {
    Q_OBJECT
public:
    struct Response {
        uint code = 2;  // 0 success, 1 cancelled by the user, 2 ended otherwise
        QVariantMap results;
    };

    // Listens on `requestPath` of `connection`; call before the request is sent, so an early
    // answer is not missed.
    PortalRequestWaiter(QDBusConnection connection, QString requestPath);
    ~PortalRequestWaiter() override;

    // Moves the listening to another path (portals older than handle_token choose their own).
    void listenOn(const QString& requestPath);
    // Runs an event loop until the answer arrives, the portal leaves the bus, or the time is up.
    std::optional<Response> wait(int timeoutMilliseconds);

private slots:
    void onResponse(uint code, const QVariantMap& results);

private:
    bool connectTo(const QString& path);
    void disconnectFrom(const QString& path);

    QDBusConnection connection_;
    QString requestPath_;
    QEventLoop loop_;
    std::optional<Response> response_;
};

}  // namespace tavelo::platform
