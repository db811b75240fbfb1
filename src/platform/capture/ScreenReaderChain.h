#pragma once

#include <memory>
#include <vector>

#include "platform/capture/ScreenReader.h"

namespace tavelo::platform {

// Several ways to read the screen, best first: each read asks them in turn and the first that
// answers serves it. A failure falls back for that read only; the next one asks the best again.
class ScreenReaderChain : public ScreenReader {
public:
    explicit ScreenReaderChain(std::vector<std::unique_ptr<ScreenReader>> readers);

    QImage readPrimaryScreen() override;
    std::vector<ScreenPixels> readScreens() override;
    std::vector<QRect> windowRects() override;
    // The names of the readers, best first ("kwin, portal").
    QString name() const override;

private:
    std::vector<std::unique_ptr<ScreenReader>> readers_;
};

}  // namespace tavelo::platform
