#include "editor/crop/CropOverlay.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"

namespace tavelo::editor {
namespace {

int argc = 1;
char arg0[] = "CropOverlayTest";
char* argv[] = {arg0};

QImage screenshot() {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    return image;
}

// The overlay in a window whose Esc closes it, as the editor's does.
class CropOverlayTest : public ::testing::Test {
protected:
    CropOverlayTest() {
        window.resize(800, 600);
        auto* close = new QAction(&window);
        close->setShortcut(Qt::Key_Escape);
        close->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(close, &QAction::triggered, [this] { ++closes; });
        window.addAction(close);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QObject::connect(&overlay, &CropOverlay::finished, [this] { ++finishes; });
        overlay.begin();
    }

    QPoint at(QPointF screenshotPoint) const { return overlay.toWidget(screenshotPoint).toPoint(); }

    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(&overlay, Qt::LeftButton, modifiers, at(from));
        // QTest's moves carry no modifiers; the pointer's real ones do.
        for (const QPointF p : {(from + to) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, at(p), overlay.mapToGlobal(at(p)), Qt::NoButton,
                             Qt::LeftButton, modifiers);
            QApplication::sendEvent(&overlay, &move);
        }
        QTest::mouseRelease(&overlay, Qt::LeftButton, modifiers, at(to));
    }

    QApplication app{argc, argv};
    QWidget window;
    styling::StyleModel model{screenshot()};
    CropOverlay overlay{model, &window};
    int closes = 0;
    int finishes = 0;
};

// The frame starts on the whole screenshot; dragging its corner and pressing Enter crops. The
// drag is in widget pixels, so the result is checked to within the pixels one of them spans.
TEST_F(CropOverlayTest, DraggingACornerAndEnterCrop) {
    ASSERT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.geometry(), window.rect());
    EXPECT_EQ(overlay.frame(), QRectF(0, 0, 400, 300));
    drag({400, 300}, {300, 200});
    drag({0, 0}, {100, 50});
    const double slack = 400 / overlay.imageRect().width() + 1;
    QTest::keyClick(&overlay, Qt::Key_Return);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(finishes, 1);
    const QRect crop = model.crop();
    EXPECT_NEAR(crop.left(), 100, slack);
    EXPECT_NEAR(crop.top(), 50, slack);
    EXPECT_NEAR(crop.right() + 1, 300, slack);
    EXPECT_NEAR(crop.bottom() + 1, 200, slack);
    EXPECT_EQ(model.settings().screenshot.size(), crop.size());
    EXPECT_EQ(closes, 0);
    // The default margins followed the crop.
    EXPECT_DOUBLE_EQ(model.padding(), crop.width() / 7.0);
    EXPECT_DOUBLE_EQ(model.verticalPadding(), crop.height() / 7.0);
}

// Margins the user chose stay through a crop.
TEST_F(CropOverlayTest, MarginsTheUserSetStay) {
    model.setPadding(33);
    drag({400, 300}, {200, 150});
    overlay.apply();
    EXPECT_EQ(model.padding(), 33);
    EXPECT_DOUBLE_EQ(model.verticalPadding(), model.crop().height() / 7.0);
}

// Esc leaves the crop as it was and does not reach the window's own Esc; Reset then Apply undoes
// a crop.
TEST_F(CropOverlayTest, EscCancelsAndResetTakesBackTheWholeScreenshot) {
    model.setCrop(QRect(10, 20, 100, 80));
    overlay.begin();
    EXPECT_EQ(overlay.frame(), QRectF(10, 20, 100, 80));
    drag({200, 150}, {20, 20});
    QTest::keyClick(&overlay, Qt::Key_Escape);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(model.crop(), QRect(10, 20, 100, 80));

    overlay.begin();
    overlay.findChild<QPushButton*>("cropReset")->click();
    overlay.findChild<QPushButton*>("cropApply")->click();
    EXPECT_EQ(model.crop(), QRect());
    EXPECT_EQ(finishes, 2);
}

// A locked ratio reshapes the frame at once and holds through drags; Shift keeps a free drag
// square.
TEST_F(CropOverlayTest, RatiosHoldThroughDrags) {
    auto* ratios = overlay.findChild<QComboBox*>("cropRatio");
    ASSERT_NE(ratios, nullptr);
    const int sixteenNine = ratios->findText("16:9");
    ASSERT_GE(sixteenNine, 0);
    overlay.setRatioIndex(sixteenNine);
    EXPECT_NEAR(overlay.frame().width() / overlay.frame().height(), 16.0 / 9, 1e-6);
    drag(overlay.frame().bottomRight(), {250, 250});
    EXPECT_NEAR(overlay.frame().width() / overlay.frame().height(), 16.0 / 9, 1e-6);
    QTest::keyClick(&overlay, Qt::Key_Enter);
    EXPECT_NEAR(double(model.crop().width()) / model.crop().height(), 16.0 / 9, 0.05);

    overlay.begin();
    overlay.setRatioIndex(ratios->findText("Free"));
    drag({10, 10}, {200, 100}, Qt::ShiftModifier);
    EXPECT_NEAR(overlay.frame().width(), overlay.frame().height(), 1e-6);
}

// The crop view shows the screenshot as the card does: a found line redacted is covered there
// too, a box drawn by hand as well, and while the text is being read the view says so with the
// preview's spinner.
TEST_F(CropOverlayTest, TheCropViewShowsTheRedactionAndThatItIsPending) {
    QImage shot(400, 300, QImage::Format_RGB32);
    shot.fill(Qt::white);
    styling::StyleModel textModel(shot);
    styling::SensitiveLinesCompletion reading;
    styling::ScreenshotRedaction redaction(
        textModel, [&](const QImage&, styling::SensitiveLinesCompletion done) { reading = done; });
    CropOverlay view(textModel, &window);
    view.setRedaction(&redaction);
    view.begin();
    const auto shade = [&](QPointF screenshotPoint) {
        const QImage grabbed = view.grab().toImage();
        return qGray(grabbed.pixel(view.toWidget(screenshotPoint).toPoint()));
    };
    EXPECT_GT(shade({200, 150}), 240);

    redaction.setRedactSensitiveText(true);
    ASSERT_TRUE(redaction.isPending());
    EXPECT_LT(shade({200, 150}), 200) << "the spinner over the middle";

    ASSERT_TRUE(reading);
    reading(std::vector<QRect>{QRect(40, 40, 200, 30)});
    QCoreApplication::processEvents();
    ASSERT_EQ(redaction.state(), styling::ScreenshotRedaction::State::ready);
    EXPECT_LT(shade({140, 55}), 20) << "the found line, covered";
    EXPECT_GT(shade({200, 150}), 240) << "no spinner once read";

    redaction.addManualBox(QRect(300, 200, 60, 40));
    EXPECT_LT(shade({330, 220}), 20) << "the box drawn by hand";
    EXPECT_GT(shade({330, 100}), 240);
}

}  // namespace
}  // namespace tavelo::editor
