#pragma once

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>
#include <memory>

#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace tavelo::test {

// An X server of the test's own: Xvfb on a display number it picks itself (-displayfd), so
// tests running side by side never share one.
class XvfbServer {
public:
    // Starts Xvfb with one screen of the given size and any further options (more screens, an
    // extension switched off); display() is empty when it did not start.
    explicit XvfbServer(const QString& screen = QStringLiteral("640x480x24"),
                        const QStringList& options = {}) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            return;
        }
        const QStringList arguments{QStringLiteral("-displayfd"),
                                    QStringLiteral("1"),
                                    QStringLiteral("-nolisten"),
                                    QStringLiteral("tcp"),
                                    QStringLiteral("-screen"),
                                    QStringLiteral("0"),
                                    screen};
        server_.start(xvfb, arguments + options);
        QByteArray number;
        QElapsedTimer timer;
        timer.start();
        while (!number.contains('\n') && timer.elapsed() < 10000 &&
               server_.state() != QProcess::NotRunning) {
            server_.waitForReadyRead(100);
            number += server_.readAllStandardOutput();
        }
        if (number.contains('\n')) {
            display_ = ":" + number.trimmed();
        }
    }
    ~XvfbServer() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(3000)) {
                server_.kill();
                server_.waitForFinished(3000);
            }
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when the server did not start.
    const QByteArray& display() const { return display_; }

private:
    QProcess server_;
    QByteArray display_;
};

// The Qt application of a test suite that talks to a real X server: Xvfb started first, then
// a QGuiApplication on the xcb platform connected to it. application() is null when Xvfb did
// not start.
class XvfbGuiApplication {
public:
    explicit XvfbGuiApplication(const char* name,
                                const QString& screen = QStringLiteral("640x480x24"),
                                const QStringList& options = {})
        : server_(screen, options), name_(name) {
        // An X11 session whatever desktop the tests were started from.
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("XDG_SESSION_TYPE");
        ::unsetenv("TAVELO_DISPLAY_SERVER");
        if (server_.display().isEmpty()) {
            return;
        }
        qputenv("DISPLAY", server_.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
        argv_[0] = name_.data();
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

    QGuiApplication* application() const { return application_.get(); }

private:
    XvfbServer server_;
    QByteArray name_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace tavelo::test
