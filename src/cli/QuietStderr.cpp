/*
 * Points file descriptor 2 at /dev/null from construction to destruction and keeps a duplicate of
 * the real one in saved_, through which report() and toTerminal() still reach it. If the duplicate
 * cannot be made, saved_ stays -1, nothing is silenced and both use descriptor 2 itself.
 */
#include "cli/QuietStderr.h"

#include "platform/ControlCharacters.h"

#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define TAVELO_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVELO_SANITIZED 1
#endif
#ifdef TAVELO_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace tavelo::cli {

namespace {

// A sanitizer's report is what a sanitized run is for: it goes to the real standard error even
// while the decoders' chatter is silenced.
void sendSanitizerReportsTo([[maybe_unused]] int fd) {
#ifdef TAVELO_SANITIZED
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
#endif
}

}  // namespace

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If only /dev/null fails to open, nothing is silenced either, but saved_ stays open until the
    // destructor closes it.
    if (saved_ < 0 || null < 0) {
        if (null >= 0) {
            ::close(null);
        }
        return;
    }
    sendSanitizerReportsTo(saved_);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) {
        return;
    }
    // Flushed while descriptor 2 still leads to /dev/null, so buffered chatter is dropped there.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    sendSanitizerReportsTo(STDERR_FILENO);
    ::close(saved_);
}

void QuietStderr::report(const QString& line) const {
    // The line end is added after escaping, which would otherwise alter it.
    const QByteArray bytes = (platform::escapeControlCharacters(line) + u'\n').toUtf8();
    const int fd = saved_ >= 0 ? saved_ : STDERR_FILENO;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            return;
        }
        // A short write continues with the remaining bytes.
        done += written;
    }
}

bool QuietStderr::toTerminal() const {
    return ::isatty(saved_ >= 0 ? saved_ : STDERR_FILENO) == 1;
}

}  // namespace tavelo::cli
