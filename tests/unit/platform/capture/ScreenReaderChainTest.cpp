// The readers asked in turn: a failure falls back for one read only.
#include "platform/capture/ScreenReaderChain.h"

#include <gtest/gtest.h>

#include <QColor>

namespace tavelo::platform {
namespace {

// A reader that answers with a fixed picture, or fails, and counts the times it was asked.
class FixedReader : public ScreenReader {
public:
    FixedReader(QString name, QColor colour) : name_(std::move(name)), colour_(colour) {}
    QImage readPrimaryScreen() override {
        ++asked;
        // An invalid colour fails every time and leaves failNext alone. Otherwise each read lowers
        // it, successes too: set to 1, the first read fails and leaves 0, the next succeeds and
        // leaves -1. So a test assigns it afresh before each failure it wants.
        if (!colour_.isValid() || failNext-- > 0) {
            return QImage();
        }
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour_);
        return image;
    }
    std::vector<ScreenPixels> readScreens() override {
        QImage image = readPrimaryScreen();
        if (image.isNull()) {
            return {};
        }
        return {{ScreenArea{QStringLiteral("Virtual-0"), QRect(0, 0, 4, 4), 1, true}, image}};
    }
    QString name() const override { return name_; }
    int asked = 0;
    int failNext = 0;

private:
    QString name_;
    QColor colour_;
};

TEST(ScreenReaderChain, aFailedReadFallsBackForThatReadOnly) {
    auto best = std::make_unique<FixedReader>(QStringLiteral("kwin"), Qt::red);
    auto next = std::make_unique<FixedReader>(QStringLiteral("portal"), Qt::blue);
    // The chain takes ownership of the readers, so these plain pointers are kept for the counters
    // and are valid only while the chain lives.
    FixedReader* bestReader = best.get();
    FixedReader* nextReader = next.get();
    std::vector<std::unique_ptr<ScreenReader>> readers;
    readers.push_back(std::move(best));
    readers.push_back(std::move(next));
    ScreenReaderChain chain(std::move(readers));
    EXPECT_EQ(chain.name(), QStringLiteral("kwin, portal"));

    bestReader->failNext = 1;
    EXPECT_EQ(chain.readPrimaryScreen().pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(chain.readPrimaryScreen().pixel(0, 0), QColor(Qt::red).rgb())
        << "the next read asks the best reader again";
    bestReader->failNext = 1;
    const std::vector<ScreenPixels> screens = chain.readScreens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].image.pixel(0, 0), QColor(Qt::blue).rgb());
    // Three reads went to the chain and each began with the best reader; the second was asked only
    // for the two that failed.
    EXPECT_EQ(bestReader->asked, 3);
    EXPECT_EQ(nextReader->asked, 2);
}

TEST(ScreenReaderChain, noReaderThatAnswersIsNoPicture) {
    std::vector<std::unique_ptr<ScreenReader>> readers;
    // A default QColor is invalid, which makes this reader fail on every read.
    readers.push_back(std::make_unique<FixedReader>(QStringLiteral("kwin"), QColor()));
    readers.push_back(std::make_unique<FixedReader>(QStringLiteral("portal"), QColor()));
    ScreenReaderChain chain(std::move(readers));
    EXPECT_TRUE(chain.readPrimaryScreen().isNull());
    EXPECT_TRUE(chain.readScreens().empty());
}

}  // namespace
}  // namespace tavelo::platform
