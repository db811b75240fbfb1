/*
 * Routes log lines into a list through the log sink, which is replaced by an empty one on
 * destruction.
 */
#pragma once

#include <QStringList>

#include "platform/LogLine.h"

namespace tavelo::test {

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        platform::setLogSink([this](const QString& line) { lines_ << line; });
    }
    ~LogCapture() { platform::setLogSink({}); }
    // The sink holds this object's address, so a copy would receive no lines.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    QStringList lines_;
};

}  // namespace tavelo::test
