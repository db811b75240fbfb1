#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace tavelo::ocr {

// Tesseract engines with the English model loaded, made on first use and kept for the life of
// the process. One engine is not reentrant, so each is lent to one thread at a time; there are as
// many as cores, up to kMaxEngines, and a borrower waits while all are lent.
class TesseractEnginePool {
public:
    static constexpr int kMaxEngines = 2;

    // An engine on loan; returns it on destruction. Null when no engine could be loaded.
    class Lease {
    public:
        Lease(TesseractEnginePool* pool, tesseract::TessBaseAPI* engine)
            : pool_(pool), engine_(engine) {}
        Lease(Lease&& other) noexcept : pool_(other.pool_), engine_(other.engine_) {
            other.engine_ = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease();
        tesseract::TessBaseAPI* operator->() const { return engine_; }
        tesseract::TessBaseAPI& operator*() const { return *engine_; }
        explicit operator bool() const { return engine_ != nullptr; }

    private:
        TesseractEnginePool* pool_;
        tesseract::TessBaseAPI* engine_;
    };

    static TesseractEnginePool& shared();

    // How many engines may work at once.
    int capacity() const { return capacity_; }

    Lease acquire();

private:
    TesseractEnginePool();
    void release(tesseract::TessBaseAPI* engine);
    static std::unique_ptr<tesseract::TessBaseAPI> load();

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> engines_;
    std::vector<tesseract::TessBaseAPI*> idle_;
    int capacity_;
    int started_ = 0;
    bool loadFailed_ = false;
};

}  // namespace tavelo::ocr
