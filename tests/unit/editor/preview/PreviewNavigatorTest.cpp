#include "editor/preview/PreviewNavigator.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "editor/annotate/AnnotationEditor.h"
#include "editor/preview/LivePreview.h"
#include "platform/files/SettingsStore.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"

namespace tavelo::editor {
namespace {

int argc = 1;
char arg0[] = "PreviewNavigatorTest";
char* argv[] = {arg0};

// Every pixel tells where it is: red and green the low bits of x and y, blue the high ones.
QImage addressed(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
        }
    }
    return image;
}

QPoint addressOf(QRgb p) {
    return {qRed(p) + 256 * (qBlue(p) / 16), qGreen(p) + 256 * (qBlue(p) % 16)};
}

class PreviewNavigatorTest : public ::testing::Test {
protected:
    PreviewNavigatorTest() {
        model.setCornerRadius(0);
        preview.setAnnotationEditor(&annotations);
        preview.resize(800, 600);
        preview.show();
    }

    PreviewNavigator& navigator() { return *preview.navigator(); }

    // The canvas shown at `scale` device pixels per canvas pixel around the widget's centre,
    // then panned by `pan`.
    void zoomTo(double scale, QPointF pan) {
        navigator().fit();
        navigator().zoomAt(scale / navigator().shownScale(), QPointF(400, 300));
        navigator().panBy(pan);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, preview.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&preview, &event);
    }

    QApplication app{argc, argv};
    QTemporaryDir dir;
    platform::SettingsStore store{dir.filePath("Tavelo.conf")};
    styling::StyleModel model{addressed(1200, 700)};
    styling::ScreenshotRedaction redaction{model};
    AnnotationEditor annotations{model, store};
    LivePreview preview{model, redaction};
};

// At every zoom from 100 % up, and panned anywhere, the pixel the preview paints under a point
// is the screenshot pixel the pointer maps to there: what is drawn and what is clicked agree.
TEST_F(PreviewNavigatorTest, WhatIsShownUnderAPointIsWhereThePointerMaps) {
    const struct {
        double scale;
        QPointF pan;
    } cases[] = {
        {1, {0, 0}}, {1, {-230, 75}}, {2, {0, 0}}, {3, {117, -41}}, {8, {0, 0}}, {16, {-900, 300}},
    };
    for (const auto& c : cases) {
        zoomTo(c.scale, c.pan);
        ASSERT_DOUBLE_EQ(navigator().shownScale(), c.scale);
        const QImage grabbed = preview.grab().toImage();
        const QRectF shot = preview.screenshotRect();
        for (const QPoint at : {QPoint(400, 300), QPoint(101, 77), QPoint(650, 510)}) {
            if (!shot.contains(at)) {
                continue;
            }
            const QPointF mapped = preview.toScreenshot(QPointF(at) + QPointF(0.5, 0.5));
            EXPECT_EQ(addressOf(grabbed.pixel(at)), QPoint(int(mapped.x()), int(mapped.y())))
                << c.scale << " at " << at.x() << "," << at.y();
        }
    }
}

// A redaction box dragged at 400 % lands on exactly the screenshot pixels under the pointer;
// the middle button pans instead of drawing.
TEST_F(PreviewNavigatorTest, ABoxDrawnWhileZoomedLandsOnThePixelsUnderThePointer) {
    zoomTo(4, {0, 0});
    preview.setDrawingBoxes(true);
    const QPointF from(200, 200);
    const QPointF to(440, 360);
    const QPointF a = preview.toScreenshot(from);
    const QPointF b = preview.toScreenshot(to);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPointF(300, 300), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(redaction.manualBoxes().size(), 1u);
    EXPECT_EQ(redaction.manualBoxes()[0], QRectF(a, b).toAlignedRect());
    EXPECT_NEAR(redaction.manualBoxes()[0].width(), 60, 1);

    const QRectF before = navigator().imageRect();
    mouse(QEvent::MouseButtonPress, QPointF(300, 300), Qt::MiddleButton, Qt::MiddleButton);
    mouse(QEvent::MouseMove, QPointF(250, 280), Qt::NoButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, QPointF(250, 280), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(navigator().imageRect().topLeft(), before.topLeft() + QPointF(-50, -20));
    EXPECT_EQ(redaction.manualBoxes().size(), 1u);
}

// Ctrl+wheel zooms around the pointer (the screenshot pixel under it stays there); the plain
// wheel scrolls a zoomed canvas and leaves a fitted one alone; Ctrl+0 fits, Ctrl+1 is 100 %.
TEST_F(PreviewNavigatorTest, TheWheelZoomsAroundThePointerAndScrollsWhenZoomed) {
    const auto wheel = [&](QPointF at, int notches, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, preview.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&preview, &event);
    };
    const QRectF fitted = navigator().imageRect();
    wheel(QPointF(400, 300), -1, Qt::NoModifier);
    EXPECT_EQ(navigator().imageRect(), fitted);

    // Level with the centre: while the zoomed canvas is still lower than the view, it stays
    // centred on that axis.
    const QPointF pointer(520, 300);
    const QPointF under = preview.toScreenshot(pointer);
    for (int notches : {1, 2, 3}) {
        wheel(pointer, notches, Qt::ControlModifier);
        const QPointF now = preview.toScreenshot(pointer);
        EXPECT_NEAR(now.x(), under.x(), 1.0 / navigator().shownScale()) << notches;
        EXPECT_NEAR(now.y(), under.y(), 1.0 / navigator().shownScale()) << notches;
    }
    const QRectF zoomed = navigator().imageRect();
    wheel(pointer, -1, Qt::NoModifier);
    EXPECT_EQ(navigator().imageRect(), zoomed.translated(0, -60));

    navigator().actualSizeAction()->trigger();
    EXPECT_DOUBLE_EQ(navigator().shownScale(), 1.0);
    navigator().fitAction()->trigger();
    EXPECT_TRUE(navigator().zoom().isFitting());
    EXPECT_EQ(navigator().imageRect(), fitted);
}

// Space held down turns the left button into a hand that moves a zoomed canvas, whatever tool is
// chosen; let go, the button draws again. Fitted, Space does nothing of the kind.
TEST_F(PreviewNavigatorTest, SpaceWithALeftDragPansInsteadOfDrawing) {
    annotations.setTool(AnnotationTool::rectangle);
    const auto key = [&](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(&preview, &event);
    };
    const auto leftDrag = [&](QPointF from, QPointF to) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };
    zoomTo(2, {0, 0});
    const QRectF before = navigator().imageRect();
    key(QEvent::KeyPress);
    leftDrag({400, 300}, {330, 260});
    key(QEvent::KeyRelease);
    EXPECT_EQ(navigator().imageRect().topLeft(), before.topLeft() + QPointF(-70, -40));
    EXPECT_TRUE(model.annotations().empty());

    leftDrag({400, 300}, {450, 350});
    EXPECT_EQ(model.annotations().size(), 1u);
    EXPECT_EQ(navigator().imageRect().topLeft(), before.topLeft() + QPointF(-70, -40));
}

}  // namespace
}  // namespace tavelo::editor
