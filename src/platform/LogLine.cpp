#include "platform/LogLine.h"

#include <cstdio>

namespace tavelo::platform {

namespace {

LogSink& sink() {
    static LogSink instance;
    return instance;
}

}  // namespace

void logLine(const QString& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setLogSink(LogSink sink_) {
    sink() = std::move(sink_);
}

}  // namespace tavelo::platform
