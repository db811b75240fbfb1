#pragma once

#include <QString>

namespace tavelo::platform {

// Writes one log line to standard output, as it stands (no timestamp, no level), and flushes,
// so the lines keep their order with a child's output and survive a crash of the process.
void logLine(const QString& line);

}  // namespace tavelo::platform
