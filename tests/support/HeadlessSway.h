#pragma once

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace tavelo::test {

// A Wayland compositor of the test's own: sway on wlroots' headless backend with 640×480 outputs
// (one unless asked for more), no input devices and no Xwayland. Clients reach it through
// XDG_RUNTIME_DIR and WAYLAND_DISPLAY, which start() sets in this process.
class HeadlessSway {
public:
    HeadlessSway() = default;
    ~HeadlessSway() {
        if (sway_.state() != QProcess::NotRunning) {
            sway_.terminate();
            if (!sway_.waitForFinished(3000)) {
                sway_.kill();
                sway_.waitForFinished(3000);
            }
        }
    }
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    // Empty on success, else why there is no compositor. `outputs` headless outputs, named
    // HEADLESS-1, HEADLESS-2, …; `configuration` is added to sway's configuration (to place and
    // scale them).
    QString start(int outputs = 1, const QByteArray& configuration = QByteArray()) {
        const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
        if (sway.isEmpty()) {
            return QStringLiteral("sway is not installed");
        }
        if (!runtime_.isValid()) {
            return QStringLiteral("no temporary directory");
        }
        QFile config(runtime_.filePath(QStringLiteral("config")));
        if (!config.open(QIODevice::WriteOnly) ||
            config.write("output * resolution 640x480\nxwayland disable\n" + configuration) < 0) {
            return QStringLiteral("cannot write the sway configuration");
        }
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment.insert(QStringLiteral("HOME"), runtime_.path());
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QString::number(outputs));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        // sway goes with the test process, also when a time limit kills that.
        sway_.setProcessEnvironment(environment);
        sway_.setProcessChannelMode(QProcess::MergedChannels);
        sway_.setStandardOutputFile(runtime_.filePath(QStringLiteral("sway.log")));
        QStringList arguments{QStringLiteral("-c"), config.fileName()};
        if (::geteuid() == 0) {
            // sway will not run as root; it runs as nobody in a runtime directory of its own,
            // whose socket root can still reach.
            if (::chown(QFile::encodeName(runtime_.path()).constData(), 65534, 65534) != 0) {
                return QStringLiteral("cannot hand the runtime directory over");
            }
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty()) {
                return QStringLiteral("setpriv is not installed");
            }
            arguments =
                QStringList{QStringLiteral("--reuid=65534"),  QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), QStringLiteral("--pdeathsig"),
                            QStringLiteral("TERM"),           sway} +
                arguments;
            sway_.start(setpriv, arguments);
        } else {
            sway_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            sway_.start(sway, arguments);
        }
        QElapsedTimer timer;
        timer.start();
        QString socket;
        while (socket.isEmpty() && timer.elapsed() < 10000 &&
               sway_.state() != QProcess::NotRunning) {
            QThread::msleep(50);
            const QStringList sockets =
                QDir(runtime_.path())
                    .entryList({QStringLiteral("wayland-*")}, QDir::System | QDir::NoDotAndDotDot)
                    .filter(QRegularExpression(QStringLiteral("^wayland-\\d+$")));
            socket = sockets.value(0);
        }
        if (socket.isEmpty()) {
            return QStringLiteral("sway did not start");
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
        qputenv("WAYLAND_DISPLAY", socket.toUtf8());
        return QString();
    }

private:
    QTemporaryDir runtime_;
    QProcess sway_;
};

}  // namespace tavelo::test
