#include "cli/StyleBatch.h"

#include <algorithm>
#include <atomic>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include "cli/QuietStderr.h"
#include "cli/StyleJob.h"
#include "cli/StyleOptions.h"

namespace tavelo::cli {

namespace {

// Each job holds its screenshot and its styled canvas (up to 1.5 GB for the largest allowed);
// this many at most are in memory at once. Decoding, the redaction's bookkeeping and writing run
// on one core each, so a second job keeps a second core busy; the renderer and the PNG encoder
// spread over the cores themselves, so more jobs than cores gain nothing.
constexpr int kMaxJobsAtOnce = 4;

}  // namespace

int StyleBatch::run(const StyleOptions& o, const QuietStderr& report) {
    if (!QDir().mkpath(o.outputDir) || !QFileInfo(o.outputDir).isDir()) {
        report.report(QStringLiteral("tavelo: cannot make the folder %1").arg(o.outputDir));
        return 1;
    }
    const QDir dir(o.outputDir);
    const qsizetype total = o.inputs.size();
    const bool progress = report.toTerminal();

    QThreadPool pool;
    pool.setMaxThreadCount(
        int(std::min<qsizetype>({QThread::idealThreadCount(), kMaxJobsAtOnce, total})));
    QMutex reporting;
    qsizetype done = 0;
    std::atomic<bool> anyFailed = false;
    for (const QString& input : o.inputs) {
        const QString output = dir.filePath(StyleOptions::outputNameFor(input));
        pool.start([&, input, output] {
            const StyleJob::Outcome outcome = StyleJob::run(o, input, output);
            const QMutexLocker lock(&reporting);
            ++done;
            if (outcome.error) {
                anyFailed = true;
                // Every failure names its input, also those that say only what went wrong.
                const QString& error = *outcome.error;
                report.report(error.contains(input) || error.contains(output)
                                  ? QStringLiteral("tavelo: %1").arg(error)
                                  : QStringLiteral("tavelo: %1: %2").arg(input, error));
            } else if (progress) {
                report.report(
                    QStringLiteral("[%1/%2] %3 → %4").arg(done).arg(total).arg(input, output));
            }
        });
    }
    pool.waitForDone();
    return anyFailed ? 1 : 0;
}

}  // namespace tavelo::cli
