/*
 * Escapes each line, then hands it to the installed sink, or to standard output when the sink is
 * empty.
 */
#include "platform/LogLine.h"

#include <cstdio>

#include "platform/ControlCharacters.h"

namespace tavelo::platform {

namespace {

// A static inside a function is built on first use, so logging works even while other statics are
// being initialised.
LogSink& sink() {
    static LogSink instance;
    return instance;
}

}  // namespace

void logLine(const QString& line) {
    // Lines quote file names, which may hold anything.
    const QString shown = escapeControlCharacters(line);
    if (sink()) {
        sink()(shown);
        return;
    }
    const QByteArray bytes = shown.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setLogSink(LogSink sink_) {
    sink() = std::move(sink_);
}

}  // namespace tavelo::platform
