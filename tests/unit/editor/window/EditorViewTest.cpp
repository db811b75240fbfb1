/*
 * Drives a whole EditorView with real key, mouse and wheel events and checks what reaches the
 * user: files, clipboard, cards, notifications and the preview's pixels. The fixture gives each
 * view recording doubles for the clipboard, notifier and share targets, and a redactor whose
 * readings finish only when a test completes them. Saves run on a worker, so tests wait until
 * isSaving() is false before they look at the results. Paths lie in a temporary folder of the
 * test's own, but AppState is shared by the process, so a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include "editor/crop/CropOverlay.h"
#include "editor/export/EditorDocument.h"
#include "editor/export/ExportActions.h"
#include "editor/panel/ControlsPanelView.h"
#include "editor/preview/LivePreview.h"
#include "editor/tips/TipBubble.h"
#include "editor/tips/TipStore.h"
#include "editor/window/ConfirmationCard.h"
#include "editor/window/EditorView.h"
#include "imageio/ImageFile.h"
#include "platform/files/SettingsStore.h"
#include "styling/model/AppState.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"
#include "support/EditorDoubles.h"
#include "support/LogCapture.h"

namespace {

using tavelo::editor::ConfirmationCard;
using tavelo::editor::EditorView;

// QApplication takes argc by reference and keeps using both it and argv, so they are globals that
// outlive every application the fixture makes.
int argc = 1;
char arg0[] = "EditorViewTest";
char* argv[] = {arg0};

QImage screenshot() {
    QImage image(480, 300, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 236));
    return image;
}

// Runs the event queue several times over, because handling one event, such as a resize, can post
// others. It waits for no timer and no worker; those need QTest::qWaitFor.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// GoogleTest builds this anew for each test, so every test starts with its own QApplication,
// folder, recorders, tips and settings. Views are locals of the test bodies and are therefore
// destroyed before the members they were given.
class EditorViewTest : public ::testing::Test {
protected:
    EditorViewTest() {
        QDir().mkpath(folder());
        QDir().mkpath(dir.filePath("run"));
        // The XDG specification wants the runtime directory to be open to its owner alone, so the
        // permissions are narrowed to that before the variable points there.
        QFile::setPermissions(dir.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Files handed to a drop target go below this directory. The variable must be set before a
        // view exports anything, or the files would land in the runtime directory of whoever runs
        // the tests.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("run")));
        // With either switch left on, a save or a copy could close the editor before its card and
        // its later commands are checked.
        host.closeOnSave = false;
        host.closeOnCopy = false;
    }

    // The environment belongs to the process, while the folder it names is deleted with the
    // fixture.
    ~EditorViewTest() override { qunsetenv("XDG_RUNTIME_DIR"); }

    QString folder() const { return dir.filePath("Styled"); }

    // Builds a view on a new 480 × 300 screenshot, wired to the fixture's doubles. The text reader
    // at the end notes each image and answers at once with textAnswer, so a test must set the
    // answer before it triggers the reading. The lambda captures the fixture, so the view must not
    // outlive it.
    std::unique_ptr<EditorView> makeView() {
        auto view = std::make_unique<EditorView>(
            std::make_unique<tavelo::styling::StyleModel>(screenshot()), folder(), host,
            tavelo::editor::EditorServices{
                clipboard, notifier, share, tips, settings, dir.filePath("Desktop"), held.finder(),
                [this](const QImage& image, tavelo::ocr::TextLinesCompletion done) {
                    textRequests.push_back(image);
                    done(textAnswer);
                }});
        view->resize(EditorView::minimumEditorSize);
        return view;
    }

    // Shows the view as the active window, as the editor window is when the user works in it.
    void showActive(EditorView& view) {
        view.show();
        view.activateWindow();
        // Activation comes from the window system some time after it was asked for, and the
        // editor's shortcuts work only in the active window. ASSERT needs a function returning
        // void, which is why this returns nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        settle();
    }

    // Declared first, so that it is constructed before the other members and destroyed after them;
    // widgets and much of Qt's GUI code need a living application.
    QApplication app{argc, argv};
    QTemporaryDir dir;
    tavelo::test::FakeEditorHost host;
    tavelo::test::RecordingClipboard clipboard;
    tavelo::test::RecordingNotifier notifier;
    tavelo::test::RecordingShareTargets share;
    // Keeps each redaction request until the test calls complete() on it, which lets a test look
    // at the editor while a reading is still under way.
    tavelo::test::HeldRedactor held;
    std::vector<QImage> textRequests;
    // An empty list means the image was read and holds no text; nullopt means the reading failed.
    std::optional<QStringList> textAnswer;
    tavelo::editor::TipStore tips{dir.filePath("tips.json")};
    tavelo::platform::SettingsStore settings{dir.filePath("Tavelo.conf")};
};

TEST_F(EditorViewTest, TheToolbarHoldsCropUndoRedoShareCopySaveAndMoreInOrder) {
    auto view = makeView();
    QStringList items;
    for (QAction* action : view->toolbar().actions()) {
        // Actions without a text, as separators are, do not count as items, so the comparison
        // covers only what the user can read.
        if (!action->text().isEmpty()) {
            items << action->text();
        }
    }
    EXPECT_EQ(items, QStringList({"Crop", "Undo", "Redo", "Share", "Copy", "Save", "More"}));
    const QList<QAction*> actions = view->toolbar().actions();
    auto named = [&](const QString& name) {
        return *std::find_if(actions.begin(), actions.end(),
                             [&](QAction* a) { return a->objectName() == name; });
    };
    EXPECT_EQ(named("copyStyledImage")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(named("copyStyledImage")->toolTip(), "Ctrl+C");
    EXPECT_EQ(named("saveStyledImage")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(named("saveStyledImage")->toolTip(), "Ctrl+S");
    EXPECT_TRUE(named("shareStyledImage")->shortcut().isEmpty());
    EXPECT_EQ(named("cropScreenshot")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    // Every button says what it does when the pointer rests on it.
    EXPECT_FALSE(named("shareStyledImage")->toolTip().isEmpty());
    EXPECT_FALSE(view->findChild<QToolButton*>("moreActions")->toolTip().isEmpty());
    QStringList more;
    for (QAction* action : view->moreMenu().actions()) {
        more << action->text();
    }
    EXPECT_EQ(more, QStringList({"Save As…", "Save Original Screenshot", "Copy Original Screenshot",
                                 "Save Project…", "Copy Text"}));
    EXPECT_EQ(view->findChild<QAction*>("saveStyledImageAs")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(view->findChild<QAction*>("saveProject")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    EXPECT_EQ(view->controlsColumn().width(), 400);
}

TEST_F(EditorViewTest, CtrlSSavesAndCtrlCCopiesTheStyledImageWithTheirCards) {
    auto view = makeView();
    showActive(*view);

    QTest::keyClick(view.get(), Qt::Key_S, Qt::ControlModifier);
    // Written on a worker: the save commands wait meanwhile, under a busy pointer.
    EXPECT_TRUE(view->exports().isSaving());
    EXPECT_FALSE(view->findChild<QAction*>("saveStyledImage")->isEnabled());
    EXPECT_FALSE(view->findChild<QAction*>("saveOriginalImage")->isEnabled());
    EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
    // Runs the event loop until the save has ended, for at most 30 seconds. The end has to reach
    // this thread through that loop before the commands are enabled again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->exports().isSaving(); }, 30000));
    EXPECT_TRUE(view->findChild<QAction*>("saveStyledImage")->isEnabled());
    EXPECT_NE(view->cursor().shape(), Qt::BusyCursor);
    const QStringList files = QDir(folder()).entryList({"Styled Screenshot *.png"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(view->card().kind(), ConfirmationCard::Kind::saved);
    EXPECT_EQ(view->card().title(), "Image Saved!");
    EXPECT_TRUE(view->card().isVisible());

    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(clipboard.images.size(), 1u);
    EXPECT_EQ(clipboard.images[0].size(), view->viewModel().styledImage().size());
    EXPECT_EQ(view->card().kind(), ConfirmationCard::Kind::saved) << "the save card wins";

    // The cards go 2 seconds after they came; the copy card is left once the save card is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->card().kind().has_value(); }, 10000));

    // Only now that both cards have gone can a copy show its own card; straight after the save it
    // would have stayed behind the save card.
    view->exports().copyOriginalImage();
    EXPECT_EQ(view->card().kind(), ConfirmationCard::Kind::copied);
    EXPECT_EQ(view->card().title(), "Image Copied!");
    EXPECT_EQ(clipboard.images.back(), view->viewModel().originalImage());
}

// Ctrl+Shift+S asks for a name and a format over the editor and writes there; the project save
// says where it went.
TEST_F(EditorViewTest, SaveAsAndSaveProjectSayWhereTheFilesWent) {
    auto view = makeView();
    showActive(*view);
    QString suggested;
    // Takes the place of the file dialog. The name it returns has no extension, so the format
    // comes from the filter it selects: "Bug" with the JPEG filter becomes Bug.jpg, the file
    // loaded below.
    view->setSaveAsChooser([&](const QString& s, QString* filter) {
        suggested = s;
        *filter = "JPEG image (*.jpg *.jpeg)";
        return dir.filePath("Bug");
    });
    QTest::keyClick(view.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->exports().isSaving(); }, 30000));
    EXPECT_TRUE(suggested.startsWith(folder() + "/Styled Screenshot ")) << suggested.toStdString();
    const QImage written = tavelo::imageio::ImageFile::load(dir.filePath("Bug.jpg")).image;
    EXPECT_EQ(written.size(), view->viewModel().styledImage().size());
    EXPECT_EQ(view->card().kind(), ConfirmationCard::Kind::saved);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->card().kind().has_value(); }, 10000));

    view->document().setPathChooser([&](const QString&) { return dir.filePath("Bug"); });
    // Drops what the JPEG save may have announced, so that back() below can only be a notification
    // of the project save.
    notifier.notifications.clear();
    // Has to exist before the command is triggered, as the line it is to catch is logged during
    // that call.
    tavelo::test::LogCapture log;
    view->findChild<QAction*>("saveProject")->trigger();
    EXPECT_TRUE(log.lines().contains("✅ Project saved to " + dir.filePath("Bug.tavelo")));
    EXPECT_EQ(view->card().kind(), ConfirmationCard::Kind::projectSaved);
    // The card names just the last folder, while the notification gives the full path.
    EXPECT_EQ(view->card().detail(), "in " + QDir(dir.path()).dirName());
    ASSERT_FALSE(notifier.notifications.empty());
    EXPECT_EQ(notifier.notifications.back(),
              std::make_pair(QString("Project Saved"),
                             QString("“Bug.tavelo” was saved in %1.").arg(dir.path())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->card().kind().has_value(); }, 10000));
}

// Ctrl+Shift+X crops over the preview; once applied, the preview and every export show only the
// part kept, and points on the card map back into the whole screenshot's pixels.
TEST_F(EditorViewTest, CroppingOverThePreviewReachesEveryExport) {
    auto view = makeView();
    showActive(*view);
    QTest::keyClick(view.get(), Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    tavelo::editor::CropOverlay& overlay = view->cropOverlay();
    ASSERT_TRUE(overlay.isVisible());
    EXPECT_EQ(overlay.geometry(), view->preview().rect());
    const auto at = [&](QPointF p) { return overlay.toWidget(p).toPoint(); };
    // The drag starts at the screenshot's bottom right corner, (480, 300), and ends at (300, 200).
    // The top left corner stays put, so about 300 × 200 pixels are kept.
    QTest::mousePress(&overlay, Qt::LeftButton, {}, at({480, 300}));
    QTest::mouseMove(&overlay, at({300, 200}));
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, at({300, 200}));
    QTest::keyClick(&overlay, Qt::Key_Return);
    ASSERT_FALSE(overlay.isVisible());
    const QRect crop = view->viewModel().crop();
    EXPECT_EQ(crop.topLeft(), QPoint(0, 0));
    // The mouse moves in whole widget pixels, each of which may cover more than one screenshot
    // pixel, hence the tolerance of 3.
    EXPECT_NEAR(crop.width(), 300, 3);
    EXPECT_NEAR(crop.height(), 200, 3);

    view->exports().copyStyledImage();
    ASSERT_EQ(clipboard.images.size(), 1u);
    EXPECT_EQ(clipboard.images[0].size(), view->viewModel().styledImage().size());
    EXPECT_EQ(view->viewModel().settings().screenshot.size(), crop.size());
    // The card's far corner is the crop's, not the screenshot's.
    tavelo::editor::LivePreview& preview = view->preview();
    const QPointF corner = preview.toScreenshot(preview.screenshotRect().bottomRight());
    // QRect::right() is the last column inside, not the edge: a crop 300 wide from 0 has right()
    // 299 and its edge at 300. The same goes for bottom().
    EXPECT_NEAR(corner.x(), crop.right() + 1, 0.5);
    EXPECT_NEAR(corner.y(), crop.bottom() + 1, 0.5);
}

// A wheel turned over the crop bar's ratio list, not clicked into, leaves the ratio as it was;
// clicked into (focused), the list takes the wheel.
TEST_F(EditorViewTest, TheCropRatioListTakesTheWheelOnlyOnceClickedInto) {
    auto view = makeView();
    showActive(*view);
    QTest::keyClick(view.get(), Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->cropOverlay().isVisible());
    auto* ratios = view->cropOverlay().findChild<QComboBox*>();
    ASSERT_NE(ratios, nullptr);
    // With a single entry the index could not change, and the last check could not tell whether
    // the list took the wheel.
    ASSERT_GT(ratios->count(), 1);
    const auto turnWheel = [&] {
        const QPoint at = ratios->rect().center();
        // One notch downwards (an angle delta of −120), by which a QComboBox that accepts the
        // wheel moves on to its next entry. Sent straight to the list, it does not depend on where
        // the real pointer is.
        QWheelEvent wheel(at, ratios->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ratios, &wheel);
    };
    const int before = ratios->currentIndex();
    turnWheel();
    EXPECT_EQ(ratios->currentIndex(), before);
    ratios->setFocus(Qt::MouseFocusReason);
    turnWheel();
    EXPECT_NE(ratios->currentIndex(), before);
}

TEST_F(EditorViewTest, ShortcutsDoNothingWhileTheWindowIsNotActive) {
    auto view = makeView();
    view->show();
    QWidget other;
    other.show();
    other.activateWindow();
    // The editor is visible but another window has the focus. The keys go to that window, so a
    // shortcut that applied to the whole application would still fire and leave a file or a copied
    // image.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&other, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(clipboard.images.empty());
}

TEST_F(EditorViewTest, RedactionReadsTheScreenshotOnceWhateverTheStyle) {
    auto view = makeView();
    tavelo::styling::ScreenshotRedaction& redaction = view->redaction();
    // Counted before the switch is turned on, so that requests made while the view was being built
    // do not matter.
    const size_t before = held.requests.size();
    redaction.setRedactSensitiveText(true);  // switched on before the window shows
    showActive(*view);
    ASSERT_EQ(held.requests.size(), before + 1) << "one reading when switched on";
    EXPECT_EQ(held.requests.back().image, view->viewModel().originalImage());
    EXPECT_EQ(notifier.permissionRequests, 1);
    EXPECT_TRUE(view->preview().spinnerShown());

    // Style changes and the watermark switch start no reading.
    view->viewModel().setCornerRadius(30);
    view->viewModel().setUseBlurredBackground(true);
    // Both directions of the switch are tried, which also leaves the shared state as it was for
    // the tests that follow.
    tavelo::styling::AppState::shared().setShowWatermark(true);
    tavelo::styling::AppState::shared().setShowWatermark(false);
    EXPECT_EQ(held.requests.size(), before + 1);

    // The whole screenshot is boxed: the middle of the preview is the box's colour.
    const QSize shot = view->viewModel().originalImage().size();
    // Boxes are in the screenshot's pixels. With one box over all of it, the middle pixel must be
    // black whatever the scale, so the checks need no exact coordinates.
    held.requests.back().complete(std::vector<QRect>{QRect(QPoint(0, 0), shot)});
    settle();
    // Paints at once rather than when the event loop gets to it, so the image and the flags read
    // next already reflect the boxes.
    view->preview().repaint();
    EXPECT_FALSE(view->preview().spinnerShown());
    EXPECT_FALSE(view->preview().notRedactedShown());
    const QImage& shown = view->preview().shownImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::black));
    const QImage exported = view->exports().exportImage();
    EXPECT_EQ(exported.pixelColor(exported.width() / 2, exported.height() / 2), QColor(Qt::black));

    // Off and on again: the boxes come back without another reading.
    redaction.setRedactSensitiveText(false);
    // With redaction off, the export is pixel for pixel the styled image, which has no boxes left
    // in it either.
    EXPECT_EQ(view->exports().exportImage(), view->viewModel().styledImage());
    EXPECT_TRUE(view->viewModel().redactionBoxes().empty());
    redaction.setRedactSensitiveText(true);
    EXPECT_EQ(held.requests.size(), before + 1);
    EXPECT_EQ(view->viewModel().redactionBoxes().size(), 1u);
}

TEST_F(EditorViewTest, AFailedReadingShowsNotRedacted) {
    auto view = makeView();
    showActive(*view);
    view->redaction().setRedactSensitiveText(true);
    ASSERT_FALSE(held.requests.empty());
    // nullopt reports that the reading failed. An empty vector would be a reading that worked and
    // found nothing to cover.
    held.requests.back().complete(std::nullopt);
    settle();
    view->preview().repaint();
    EXPECT_TRUE(view->preview().notRedactedShown());
    EXPECT_FALSE(view->preview().spinnerShown());
}

TEST_F(EditorViewTest, BoxesAreDrawnAndClickedOffOnThePreview) {
    auto view = makeView();
    showActive(*view);
    auto& preview = view->preview();
    // controlsColumn() gives a more general type, while the test needs the panel's own buttons and
    // status. The cast is not checked at run time and holds only as long as the view puts a
    // ControlsPanelView there.
    auto& controls = static_cast<tavelo::editor::ControlsPanelView&>(view->controlsColumn());
    tavelo::styling::ScreenshotRedaction& redaction = view->redaction();

    // A found line, clicked off and on again; a click elsewhere changes nothing.
    redaction.setRedactSensitiveText(true);
    ASSERT_FALSE(held.requests.empty());
    held.requests.back().complete(std::vector<QRect>{QRect(100, 100, 200, 20)});
    settle();
    EXPECT_EQ(controls.redactionStatus().text(), QStringLiteral("1 line redacted"));
    // Clicks are in the preview's coordinates. The box's centre, (200, 110) in the screenshot,
    // lies far enough inside for the rounding to whole pixels not to miss the line.
    const QPoint onLine = preview.fromScreenshot(QRect(100, 100, 200, 20)).center().toPoint();
    QTest::mouseClick(&preview, Qt::LeftButton, {}, onLine);
    EXPECT_FALSE(redaction.isFoundBoxEnabled(0));
    // The status counts the boxes in force, not the lines found: one line was found, but with its
    // box off the count is 0.
    EXPECT_EQ(controls.redactionStatus().text(), QStringLiteral("0 lines redacted"));
    QTest::mouseClick(&preview, Qt::LeftButton, {}, onLine);
    EXPECT_TRUE(redaction.isFoundBoxEnabled(0));
    // The point (12, 252) is inside the screenshot but well below the found line, which spans rows
    // 100 to 119.
    QTest::mouseClick(&preview, Qt::LeftButton, {},
                      preview.fromScreenshot(QRect(10, 250, 4, 4)).center().toPoint());
    EXPECT_TRUE(redaction.isFoundBoxEnabled(0));
    EXPECT_TRUE(redaction.manualBoxes().empty());

    // In the drawing mode a drag draws a box of the user's own, in the screenshot's pixels.
    controls.drawBoxButton().click();
    ASSERT_TRUE(preview.isDrawingBoxes());
    // A rectangle of one pixel serves to map a single point: its top left corner is where that
    // screenshot pixel begins in the preview.
    const QPoint from = preview.fromScreenshot(QRect(20, 200, 1, 1)).topLeft().toPoint();
    const QPoint to = preview.fromScreenshot(QRect(220, 260, 1, 1)).topLeft().toPoint();
    QTest::mousePress(&preview, Qt::LeftButton, {}, from);
    // Built by hand so that it says the left button is held down. A move has no button of its own,
    // so that goes into the set of pressed buttons, and it is what makes the move part of a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), preview.mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&preview, &move);
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, to);
    ASSERT_EQ(redaction.manualBoxes().size(), 1u);
    const QRect drawn = redaction.manualBoxes()[0];
    // Within the rounding of one preview pixel, which is several screenshot pixels here.
    const double perPixel = 480.0 / preview.screenshotRect().width();
    EXPECT_NEAR(drawn.left(), 20, perPixel + 1);
    EXPECT_NEAR(drawn.top(), 200, perPixel + 1);
    EXPECT_NEAR(drawn.right(), 220, perPixel + 1);
    EXPECT_NEAR(drawn.bottom(), 260, perPixel + 1);
    EXPECT_EQ(controls.redactionStatus().text(), QStringLiteral("1 line redacted · 1 box drawn"));
    EXPECT_TRUE(clipboard.images.empty()) << "the drag drew; it did not export";

    // A click on the drawn box removes it.
    controls.drawBoxButton().click();
    QTest::mouseClick(&preview, Qt::LeftButton, {},
                      preview.fromScreenshot(drawn).center().toPoint());
    EXPECT_TRUE(redaction.manualBoxes().empty());
}

TEST_F(EditorViewTest, CopyTextPutsTheScreenshotsLinesOnTheClipboard) {
    auto view = makeView();
    QAction* copyText = view->findChild<QAction*>(QStringLiteral("copyText"));
    ASSERT_NE(copyText, nullptr);

    // Set before the trigger, because the reader answers within the call.
    textAnswer = QStringList{"Quarterly report", "Due Friday"};
    copyText->trigger();
    settle();
    ASSERT_EQ(textRequests.size(), 1u);
    EXPECT_EQ(textRequests[0], view->viewModel().originalImage());
    // The lines arrive as one text, joined by line breaks, and not as one clipboard entry per
    // line.
    EXPECT_EQ(clipboard.texts, QStringList{"Quarterly report\nDue Friday"});

    // No text, and a failed reading: nothing copied, and the user is told which.
    textAnswer = QStringList();
    copyText->trigger();
    textAnswer = std::nullopt;
    copyText->trigger();
    settle();
    // Still the one text from the first reading: neither an empty nor a failed reading overwrites
    // what the user had copied.
    EXPECT_EQ(clipboard.texts.size(), 1);
    // Read from the end, so that earlier notifications do not matter: the last two belong to the
    // empty reading and the failed one, in the order they were triggered.
    ASSERT_GE(notifier.notifications.size(), 2u);
    EXPECT_EQ(notifier.notifications[notifier.notifications.size() - 2].first,
              QStringLiteral("No Text Found"));
    EXPECT_EQ(notifier.notifications.back().first, QStringLiteral("Text Not Copied"));
}

TEST_F(EditorViewTest, ThePreviewIsRenderedAtTheSizeShownWithTheCanvasAspect) {
    auto view = makeView();
    showActive(*view);
    view->preview().repaint();
    const QRect target = view->preview().imageRect();
    const QSize canvas = view->viewModel().styledImage().size();
    ASSERT_FALSE(target.isEmpty());
    EXPECT_NEAR(double(target.width()) / target.height(), double(canvas.width()) / canvas.height(),
                0.01);
    const QSize shown = view->preview().shownImage().size();
    // The preview is never rendered larger than the canvas. For a target 900 wide and a canvas 600
    // wide, about 600 is expected; for a target of 400, about 400.
    EXPECT_LE(std::abs(shown.width() - std::min(target.width(), canvas.width())), 2);
    EXPECT_LE(std::abs(shown.height() - std::min(target.height(), canvas.height())), 2);

    // Corners are rounded: the image's own corner pixel is not drawn there.
    const QImage grabbed = view->preview().grab().toImage();
    const QColor corner = grabbed.pixelColor(target.topLeft());
    const QColor inside = grabbed.pixelColor(target.topLeft() + QPoint(20, 20));
    EXPECT_NE(corner, inside);
}

TEST_F(EditorViewTest, ADragCarriesTheImageAndAFileAndClosesOnlyAfterTheHandOver) {
    auto view = makeView();
    bool dragRan = false;
    int dragHooks = 0;
    view->viewModel().onDrag = [&] { ++dragHooks; };
    QImage carried;
    QList<QUrl> urls;
    // Stands in for running the drag and returns the action a drop target would have chosen. It
    // runs inside dragStyledImage(), so it sees the mime data while the drag still exists and
    // copies out what is checked later.
    view->setDragRunner([&](QDrag* drag) {
        dragRan = true;
        EXPECT_EQ(dragHooks, 0) << "the window stays until the drop target has the data";
        carried = qvariant_cast<QImage>(drag->mimeData()->imageData());
        urls = drag->mimeData()->urls();
        return Qt::CopyAction;
    });
    view->dragStyledImage();
    // The checks inside the runner mean nothing unless it was called, so that is established
    // first.
    EXPECT_TRUE(dragRan);
    EXPECT_EQ(dragHooks, 1);
    EXPECT_EQ(carried, view->exports().exportImage());
    ASSERT_EQ(urls.size(), 1);
    const QString file = urls[0].toLocalFile();
    EXPECT_TRUE(file.startsWith(dir.filePath("run/tavelo/")));
    // Loaded while the view is still there, which shows that the file is complete once the drag
    // has returned.
    EXPECT_EQ(tavelo::imageio::ImageFile::load(file).image.size(), carried.size());
}

// Esc during a drag, or a drop nothing accepted, leaves the editor open with its styling.
TEST_F(EditorViewTest, ACancelledDragKeepsTheEditor) {
    auto view = makeView();
    int dragHooks = 0;
    view->viewModel().onDrag = [&] { ++dragHooks; };
    view->viewModel().setCornerRadius(42);
    // IgnoreAction is what QDrag::exec() returns for a drag that was cancelled or not accepted
    // anywhere.
    view->setDragRunner([](QDrag*) { return Qt::IgnoreAction; });
    tavelo::test::LogCapture log;
    view->dragStyledImage();
    EXPECT_EQ(dragHooks, 0);
    EXPECT_EQ(view->viewModel().cornerRadius(), 42);
    EXPECT_TRUE(log.lines().contains("ℹ️ Drag cancelled; the editor stays open"));
}

// Only what takes the styled image out with every edit in it leaves nothing unsaved: a save, a
// copy, a drop. The original screenshot keeps none of the edits; a copy that failed or a drag
// given up kept nothing.
TEST_F(EditorViewTest, OnlyAStyledExportThatWorkedLeavesNothingUnsaved) {
    // Each row holds one way out of the editor and whether hasUnsavedChanges() should still be
    // true afterwards.
    const struct {
        const char* name;
        std::function<void(EditorView&, tavelo::test::RecordingClipboard&)> exportIt;
        bool unsaved;
    } cases[] = {
        {"save", [](EditorView& v, auto&) { v.exports().saveStyledImage(); }, false},
        {"copy", [](EditorView& v, auto&) { v.exports().copyStyledImage(); }, false},
        {"drop",
         [](EditorView& v, auto&) {
             v.setDragRunner([](QDrag*) { return Qt::CopyAction; });
             v.dragStyledImage();
         },
         false},
        {"drag given up",
         [](EditorView& v, auto&) {
             v.setDragRunner([](QDrag*) { return Qt::IgnoreAction; });
             v.dragStyledImage();
         },
         true},
        {"failed copy",
         [](EditorView& v, auto& c) {
             // The clipboard is shared by all the rows, so it refuses this one copy only and
             // accepts again for the rows after it.
             c.accepts = false;
             v.exports().copyStyledImage();
             c.accepts = true;
         },
         true},
        {"original saved", [](EditorView& v, auto&) { v.exports().saveOriginalImage(); }, true},
        {"original copied", [](EditorView& v, auto&) { v.exports().copyOriginalImage(); }, true},
    };
    for (const auto& c : cases) {
        auto view = makeView();
        view->viewModel().setCornerRadius(42);
        // Without an unsaved edit to begin with, the rows that expect false would pass even if the
        // export did nothing.
        ASSERT_TRUE(view->document().hasUnsavedChanges()) << c.name;
        c.exportIt(*view, clipboard);
        // Saves finish on the worker, so the flag is settled only after this wait. For copies and
        // drops nothing is being saved and it returns at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->exports().isSaving(); }, 30000));
        settle();
        EXPECT_EQ(view->document().hasUnsavedChanges(), c.unsaved) << c.name;
    }
}

// Without a mail program, the share menu says so instead of leaving e-mail out without a word.
TEST_F(EditorViewTest, TheShareMenuSaysWhenThereIsNoMailProgram) {
    auto view = makeView();
    QAction* mail = view->shareMenu().findChild<QAction*>("shareByEmail");
    ASSERT_NE(mail, nullptr);
    EXPECT_TRUE(mail->isEnabled());
    EXPECT_EQ(mail->text(), "Email");
    share.mailProgram = false;
    // The menu is asked for again after the mail program went away, and the action is looked up
    // anew instead of reusing the earlier pointer.
    mail = view->shareMenu().findChild<QAction*>("shareByEmail");
    ASSERT_NE(mail, nullptr);
    EXPECT_FALSE(mail->isEnabled());
    EXPECT_EQ(mail->text(), "Email (no mail program is set up)");
}

TEST_F(EditorViewTest, ShareSendsAFileOfTheStyledImageToTheChosenTarget) {
    auto view = makeView();
    view->shareWith("org.example.Viewer.desktop");
    ASSERT_EQ(share.opened.size(), 1u);
    EXPECT_EQ(share.opened[0].first, "org.example.Viewer.desktop");
    // The target receives a path, so the file is read back to show that it holds an image of the
    // styled size.
    const QImage sent = tavelo::imageio::ImageFile::load(share.opened[0].second).image;
    EXPECT_EQ(sent.size(), view->viewModel().styledImage().size());
    view->shareByEmail();
    ASSERT_EQ(share.emailed.size(), 1);
    EXPECT_TRUE(QFile::exists(share.emailed[0]));
}

TEST_F(EditorViewTest, TheTipsShowInTheFirstEditorOnlyAndTheDragTipEndsWhenItGoes) {
    {
        auto first = makeView();
        showActive(*first);
        ASSERT_NE(first->dragTipView(), nullptr);
        EXPECT_TRUE(first->dragTipView()->isVisible());
        EXPECT_EQ(first->dragTipView()->title(), "Drag this image anywhere to share or use it.");
        ASSERT_NE(first->saveTipView(), nullptr);
        EXPECT_EQ(first->saveTipView()->title(), "Press Ctrl+C to copy and Ctrl+S to save");
        // The popover hangs below the save button.
        EXPECT_GT(first->saveTipView()->y(), first->toolbar().geometry().top());
        // Ends the drag tip as closing the window would. The store belongs to the fixture and
        // outlives this view, so the second editor finds the drag tip invalidated and the save tip
        // already displayed.
        first->editorClosing();
    }
    auto second = makeView();
    showActive(*second);
    EXPECT_EQ(second->dragTipView(), nullptr) << "invalidated when its view disappeared";
    EXPECT_EQ(second->saveTipView(), nullptr) << "shown once";
}

// The drag tip hangs below the image, whole, at every size the window takes: a laptop screen's
// (1366 × 768 less the panel and title bar), the usual one, and a narrow column where its text
// has to wrap.
TEST_F(EditorViewTest, TheDragTipStaysWholeBelowTheImageAtEverySize) {
    auto view = makeView();
    showActive(*view);
    ASSERT_NE(view->dragTipView(), nullptr);
    for (const QSize size :
         {QSize(1366, 700), QSize(1200, 840), QSize(1600, 560), QSize(700, 500)}) {
        // Names the window size in any failure below, which would otherwise look alike for all
        // four.
        SCOPED_TRACE(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()).toStdString());
        view->resize(size);
        settle();
        // Placing the tip may make the image give it more room: a second paint settles it.
        view->preview().repaint();
        view->preview().repaint();
        const QRect tip = view->dragTipView()->geometry();
        const QRect image = view->preview().imageRect();
        EXPECT_TRUE(view->preview().rect().contains(tip))
            << "tip " << tip.x() << "," << tip.y() << " " << tip.width() << "×" << tip.height()
            << " in " << view->preview().width() << "×" << view->preview().height();
        EXPECT_GT(tip.top(), image.bottom()) << "below the image, not over it";
        // A tip lower than its size hint would cut off its text, even though its frame lay whole
        // inside the preview.
        EXPECT_GE(tip.height(), view->dragTipView()->sizeHint().height());
        // Together with the next check this puts the image's horizontal centre within the tip's
        // width, without asking for exact centring.
        EXPECT_LE(tip.left(), image.center().x());
        EXPECT_GE(tip.right(), image.center().x());
    }
}

TEST_F(EditorViewTest, ClosingTheDragTipInvalidatesIt) {
    auto view = makeView();
    showActive(*view);
    ASSERT_NE(view->dragTipView(), nullptr);
    // Emits what the bubble's close button would, so the test covers the view's answer to the
    // signal and not the button itself.
    emit view->dragTipView()->closeRequested();
    EXPECT_FALSE(view->dragTipView()->isVisible());
    EXPECT_TRUE(tips.isInvalidated("DragTip5"));
}

}  // namespace
