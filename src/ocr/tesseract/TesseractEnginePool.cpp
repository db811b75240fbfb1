#include "ocr/tesseract/TesseractEnginePool.h"

#include <algorithm>
#include <thread>

#include <omp.h>
#include <tesseract/baseapi.h>

namespace tavelo::ocr {

TesseractEnginePool::Lease::~Lease() {
    if (engine_ != nullptr) {
        pool_->release(engine_);
    }
}

TesseractEnginePool& TesseractEnginePool::shared() {
    // Never destroyed: a recognition still running on a worker when the process exits must not
    // find its engine gone.
    static auto* pool = new TesseractEnginePool;
    return *pool;
}

TesseractEnginePool::TesseractEnginePool()
    : capacity_(std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxEngines)) {}

std::unique_ptr<tesseract::TessBaseAPI> TesseractEnginePool::load() {
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    // Dictionaries pull the reading of addresses, keys and numbers towards words; without them
    // the recogniser reads characters as they are.
    const char* names[] = {"load_system_dawg", "load_freq_dawg"};
    std::vector<std::string> keys(std::begin(names), std::end(names));
    std::vector<std::string> values(keys.size(), "0");
    if (engine->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &keys, &values, false) !=
        0) {
        return nullptr;
    }
    engine->SetVariable("debug_file", "/dev/null");
    // Every crop is already dark text on white; trying each line inverted as well would only
    // double the work on lines read with low confidence.
    engine->SetVariable("tessedit_do_invert", "0");
    // Each crop holds exactly one line; reading it raw skips Tesseract's own page layout, which
    // also cut off underscores below the baseline it estimated.
    engine->SetPageSegMode(tesseract::PSM_RAW_LINE);
    return engine;
}

TesseractEnginePool::Lease TesseractEnginePool::acquire() {
    // Debian builds Tesseract with OpenMP, and its recogniser opens a team of four threads for
    // every step of every line. On two cores that runs several times slower than one thread, and
    // OMP_THREAD_LIMIT cannot help from here: the OpenMP runtime reads it when it is loaded, before
    // main(). With no active levels allowed, every such region runs on the calling thread alone.
    // The setting belongs to the calling thread, so each borrower makes it. The cores are used
    // instead by recognising different lines on different engines at once.
    omp_set_max_active_levels(0);
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!idle_.empty()) {
            tesseract::TessBaseAPI* engine = idle_.back();
            idle_.pop_back();
            return {this, engine};
        }
        if (loadFailed_) {
            return {this, nullptr};
        }
        if (started_ < capacity_) {
            // Loading takes a while; other borrowers may wait for an idle engine meanwhile.
            ++started_;
            lock.unlock();
            std::unique_ptr<tesseract::TessBaseAPI> engine = load();
            lock.lock();
            if (!engine) {
                loadFailed_ = true;
                returned_.notify_all();
                return {this, nullptr};
            }
            engines_.push_back(std::move(engine));
            return {this, engines_.back().get()};
        }
        returned_.wait(lock);
    }
}

void TesseractEnginePool::release(tesseract::TessBaseAPI* engine) {
    {
        const std::lock_guard lock(mutex_);
        idle_.push_back(engine);
    }
    returned_.notify_one();
}

}  // namespace tavelo::ocr
