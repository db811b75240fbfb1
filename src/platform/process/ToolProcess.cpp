/*
 * Starts one program, feeds it the input and blocks until it ends or its time is up. The Result is
 * filled in step by step, so an early return leaves the later fields at their defaults. A failed
 * start leaves started false; a timeout gives started true, exitCode -1 and no output.
 */
#include "platform/process/ToolProcess.h"

#include <QProcess>

namespace tavelo::platform {

ToolProcess::Result ToolProcess::run(const QString& program, const QStringList& arguments,
                                     const Options& options) {
    Result result;
    if (program.isEmpty()) {
        return result;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!options.keepOutput) {
        // A tool that forks a helper into the background (wl-copy) must not keep a pipe of ours.
        process.setStandardOutputFile(QProcess::nullDevice());
    }
    // With nothing to send, the child reads end of file at once.
    if (options.input.isEmpty()) {
        process.setStandardInputFile(QProcess::nullDevice());
    }
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        return result;
    }
    result.started = true;
    if (!options.input.isEmpty()) {
        process.write(options.input);
        process.closeWriteChannel();
    }
    if (!process.waitForFinished(options.timeoutMilliseconds)) {
        process.kill();
        // kill() only requests the end; this second wait lets the child be reaped before the
        // QProcess is destroyed.
        process.waitForFinished(-1);
        return result;
    }
    result.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    if (options.keepOutput) {
        result.output = process.readAllStandardOutput();
    }
    return result;
}

}  // namespace tavelo::platform
