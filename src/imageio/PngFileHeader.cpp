/*
 * Classifies a path as a complete, incomplete or unreadable PNG from two positioned reads on one
 * descriptor: the first 24 bytes and the last 12. The public entry opens and closes the
 * descriptor, and the helper between tests the file kind, signature, header chunk and dimensions
 * before it looks at the end. Wrong leading bytes make a file unreadable, while missing bytes make
 * it incomplete. Nothing is kept between calls, so a growing file can be asked about again.
 */
#include "imageio/PngFileHeader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imageio/PngChunks.h"

namespace tavelo::imageio {

namespace {

// Signature, then the header chunk's length, type, width and height.
constexpr std::size_t kLeadLength = 8 + 8 + 8;
// An empty image-end chunk: zero length, "IEND" and its fixed CRC.
constexpr std::array<unsigned char, 12> kEnd = {0,   0,   0,    0,    'I',  'E',
                                                'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// Loops because pread may return fewer bytes than asked. Reaching the end of the file early counts
// as failure; a length of 0 succeeds without a read.
bool readFully(int fd, unsigned char* into, std::size_t length, off_t at) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, into + done, length - done, at + off_t(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += std::size_t(got);
    }
    return true;
}

PngFileHeader::Read unreadable() {
    return {PngFileHeader::State::unreadable, {}, QStringLiteral("not an image Tavelo can read")};
}

PngFileHeader::Read incomplete(QSize size) {
    return {PngFileHeader::State::incomplete, size, QStringLiteral("still being written")};
}

PngFileHeader::Read readOpen(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return {PngFileHeader::State::unreadable, {}, QString::fromLocal8Bit(std::strerror(errno))};
    }
    if (!S_ISREG(info.st_mode)) {
        return {PngFileHeader::State::unreadable, {}, QStringLiteral("not a regular file")};
    }
    const auto fileLength = std::size_t(info.st_size);
    std::array<unsigned char, kLeadLength> lead{};
    const std::size_t leadRead = std::min(fileLength, lead.size());
    if (!readFully(fd, lead.data(), leadRead, 0)) {
        return {PngFileHeader::State::unreadable, {}, QString::fromLocal8Bit(std::strerror(errno))};
    }
    // A file shorter than its header is a PNG still being written if what is there so far
    // begins like one.
    const std::size_t signatureSeen = std::min(leadRead, sizeof PngChunks::kSignature);
    // Compares only the bytes present: a 5-byte file on 5 bytes, an empty one on none, which
    // matches and ends up incomplete with no size.
    if (std::memcmp(lead.data(), PngChunks::kSignature, signatureSeen) != 0) {
        return unreadable();
    }
    if (leadRead < kLeadLength) {
        return incomplete({});
    }
    const unsigned char* chunk = lead.data() + sizeof PngChunks::kSignature;
    if (PngChunks::bigEndian32(chunk) != PngChunks::kHeaderLength ||
        PngChunks::bigEndian32(chunk + 4) != PngChunks::tag("IHDR")) {
        return unreadable();
    }
    const std::uint32_t width = PngChunks::bigEndian32(chunk + 8);
    const std::uint32_t height = PngChunks::bigEndian32(chunk + 12);
    // Tested while still unsigned, ahead of the conversions to int.
    if (width == 0 || height == 0 || width > PngChunks::kMaxLength ||
        height > PngChunks::kMaxLength) {
        return unreadable();
    }
    const QSize size{int(width), int(height)};
    std::array<unsigned char, kEnd.size()> tail{};
    // The length test must come first: it keeps the subtraction from wrapping and the tail from
    // overlapping the lead, so 36 bytes is the shortest file whose end is read.
    if (fileLength < kLeadLength + tail.size() ||
        !readFully(fd, tail.data(), tail.size(), off_t(fileLength - tail.size())) || tail != kEnd) {
        return incomplete(size);
    }
    return {PngFileHeader::State::complete, size, QString()};
}

}  // namespace

PngFileHeader::Read PngFileHeader::read(const QString& path) {
    // Non-blocking, so that opening a FIFO put in the file's place returns at once.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return {State::unreadable, {}, QString::fromLocal8Bit(std::strerror(errno))};
    }
    // The error text is built inside, before the close can change errno.
    Read read = readOpen(fd);
    ::close(fd);
    return read;
}

}  // namespace tavelo::imageio
