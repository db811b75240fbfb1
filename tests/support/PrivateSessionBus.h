#pragma once

#include <csignal>

#include <sys/prctl.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavelo::test {

// A D-Bus session bus of the test's own: dbus-daemon with tests/support/private-session-bus.conf,
// which activates nothing, so no portal or notification daemon installed on the machine can
// answer in place of the stand-in a test puts on the bus, and nothing reaches the desktop of
// whoever runs the tests. The daemon ends with this object, and with the test process when a
// time limit kills that.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=" TAVELO_TEST_BUS_CONFIG),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QByteArray printed;
        QElapsedTimer timer;
        timer.start();
        while (!printed.contains('\n') && timer.elapsed() < 10000 &&
               daemon_.state() != QProcess::NotRunning) {
            daemon_.waitForReadyRead(100);
            printed += daemon_.readAllStandardOutput();
        }
        if (printed.contains('\n')) {
            address_ = QString::fromUtf8(printed.trimmed());
        } else {
            failure_ = QStringLiteral("dbus-daemon gave no address: ") + daemon_.errorString() +
                       u' ' + QString::fromLocal8Bit(daemon_.readAllStandardError());
        }
    }
    ~PrivateSessionBus() {
        if (daemon_.state() != QProcess::NotRunning) {
            // Terminated rather than killed, so the daemon removes its socket.
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000)) {
                daemon_.kill();
                daemon_.waitForFinished(5000);
            }
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The address to connect to, or empty when the daemon did not start.
    const QString& address() const { return address_; }

    // Why there is no address.
    const QString& failure() const { return failure_; }

    // Makes this the process's session bus. Qt and GIO read the variable on their first
    // connection, so this comes before anything connects to the session bus.
    void becomeSessionBus() const { qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8()); }

private:
    QProcess daemon_;
    QString address_;
    QString failure_;
};

}  // namespace tavelo::test
