#pragma once

#include <functional>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tavelo::test {

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray outBytes;  // standard output as written, for a picture
};

// Runs `tavelo style ARGS` of the real executable (TAVELO_BINARY), with no display at all;
// `input` goes to its standard input, `inChild` runs in the child before the program starts.
inline ProcessResult runStyle(const QStringList& args, std::function<void()> inChild = {},
                              const QByteArray& input = {}) {
    QProcess p;
    if (inChild) {
        p.setChildProcessModifier(inChild);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(TAVELO_BINARY, QStringList{"style"} + args);
    if (!input.isEmpty()) {
        p.write(input);
    }
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QByteArray out = p.readAllStandardOutput();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2, QString::fromUtf8(out),
            QString::fromUtf8(p.readAllStandardError()), out};
}

}  // namespace tavelo::test
