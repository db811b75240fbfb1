#include "imageio/ImageAllocator.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>

namespace tavelo::imageio {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a few hundred small faults cost less than a huge page's zeroing.
constexpr std::size_t kMinimumBytes = std::size_t(4) << 20;

struct Mapping {
    void* base;
    std::size_t length;
};

// Recently released mappings, kept for the next image of about the same size: an editor renders
// the same canvas size over and over, and memory it has touched before costs no page faults.
class MappingCache {
public:
    static MappingCache& instance() {
        static MappingCache* cache = new MappingCache;  // outlives every image
        return *cache;
    }

    std::optional<Mapping> take(std::size_t length) {
        const std::lock_guard lock(mutex_);
        for (auto it = free_.begin(); it != free_.end(); ++it) {
            if (it->length >= length && it->length <= 2 * length) {
                const Mapping m = *it;
                free_.erase(it);
                return m;
            }
        }
        return std::nullopt;
    }

    // Unmaps every kept mapping.
    void clear() {
        std::unique_lock lock(mutex_);
        std::vector<Mapping> evicted;
        evicted.swap(free_);
        lock.unlock();
        for (const Mapping& e : evicted) {
            ::munmap(e.base, e.length);
        }
    }

    void give(Mapping m) {
        std::unique_lock lock(mutex_);
        free_.push_back(m);
        std::vector<Mapping> evicted;
        while (free_.size() > kKept) {
            evicted.push_back(free_.front());
            free_.erase(free_.begin());
        }
        lock.unlock();
        for (const Mapping& e : evicted) {
            ::munmap(e.base, e.length);
        }
    }

private:
    static constexpr std::size_t kKept = 2;
    std::mutex mutex_;
    std::vector<Mapping> free_;
};

void release(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    MappingCache::instance().give(*mapping);
    delete mapping;
}

std::optional<Mapping> mapHugePages(std::size_t length) {
    if (auto reused = MappingCache::instance().take(length)) {
        return reused;
    }
    void* base =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        return std::nullopt;
    }
    return Mapping{base, length};
}

}  // namespace

QImage allocateImage(QSize size, QImage::Format format) {
    if (size.width() <= 0 || size.height() <= 0) {
        return {};
    }
    const QImage probe(1, 1, format);
    if (probe.depth() != 32) {
        return QImage(size, format);
    }
    const std::size_t bytesPerLine = std::size_t(size.width()) * 4;
    if (bytesPerLine > std::size_t(std::numeric_limits<qsizetype>::max()) / size.height()) {
        return {};
    }
    const std::size_t bytes = bytesPerLine * std::size_t(size.height());
    if (bytes < kMinimumBytes) {
        return QImage(size, format);
    }

    // Map one huge page more than needed so the pixels can start on a huge-page boundary.
    const std::size_t length = (bytes + 2 * kHugePage - 1) / kHugePage * kHugePage;
    const std::optional<Mapping> mapping = mapHugePages(length);
    if (!mapping) {
        return {};
    }
    const auto address = reinterpret_cast<std::uintptr_t>(mapping->base);
    auto* pixels = reinterpret_cast<uchar*>((address + kHugePage - 1) / kHugePage * kHugePage);
    ::madvise(pixels, mapping->length - (reinterpret_cast<std::uintptr_t>(pixels) - address),
              MADV_HUGEPAGE);

    auto* info = new Mapping(*mapping);
    QImage image(pixels, size.width(), size.height(), qsizetype(bytesPerLine), format, release,
                 info);
    if (image.isNull()) {
        release(info);
    }
    return image;
}

void returnFreedImageMemory() {
    MappingCache::instance().clear();
    ::malloc_trim(0);
}

}  // namespace tavelo::imageio
