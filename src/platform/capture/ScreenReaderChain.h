#pragma once

#include <memory>
#include <vector>

#include "platform/capture/ScreenReader.h"

namespace tavelo::platform {

// Several ways to read the screen, best first: each read asks them in turn and the first that
// answers serves it. A failure falls back for that read only; the next one asks the best again.
// A reader that fails with a stated reason (the user denied it, the desktop gave no answer) ends
// the read there: the readers after it would only meet the same answer.
class ScreenReaderChain : public ScreenReader {
public:
    explicit ScreenReaderChain(std::vector<std::unique_ptr<ScreenReader>> readers);

    QImage readPrimaryScreen() override;
    std::vector<ScreenPixels> readScreens() override;
    std::vector<QRect> windowRects() override;
    // The names of the readers, best first ("kwin, portal").
    QString name() const override;
    QString lastFailure() const override { return lastFailure_; }

private:
    std::vector<std::unique_ptr<ScreenReader>> readers_;
    QString lastFailure_;
};

}  // namespace tavelo::platform
