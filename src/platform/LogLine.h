#pragma once

#include <functional>

#include <QString>

namespace tavelo::platform {

// Writes one log line to standard output, as it stands (no timestamp, no level; control
// characters escaped), and flushes,
// so the lines keep their order with a child's output and survive a crash of the process.
void logLine(const QString& line);

// Sends log lines elsewhere instead (tests listen this way); an empty sink restores stdout.
using LogSink = std::function<void(const QString& line)>;
void setLogSink(LogSink sink);

}  // namespace tavelo::platform
