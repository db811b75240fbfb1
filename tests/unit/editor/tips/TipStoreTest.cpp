/*
 * Exercises the two editor tips against a real store file in a temporary folder. A tip asks the
 * store it was built on whether it may still show, and writes displays and invalidations back to
 * it. Building a second store on the same path stands for a restart of the program, so what it
 * reports can only have come from the file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "editor/tips/DragTip.h"
#include "editor/tips/SaveTip.h"
#include "editor/tips/TipStore.h"

namespace {

using tavelo::editor::DragTip;
using tavelo::editor::SaveTip;
using tavelo::editor::TipStore;

class TipStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("config/Tavelo/tips.json"); }
    QTemporaryDir dir;
};

TEST_F(TipStoreTest, TheTipsKeepTheirTextsAndIdentities) {
    TipStore store(path());
    SaveTip save(store);
    DragTip drag(store);
    EXPECT_EQ(save.id(), "SaveTip3");
    EXPECT_EQ(save.title(), "Press Ctrl+C to copy and Ctrl+S to save");
    EXPECT_TRUE(save.symbol().isEmpty());
    EXPECT_EQ(drag.id(), "DragTip5");
    EXPECT_EQ(drag.title(), "Drag this image anywhere to share or use it.");
    EXPECT_EQ(drag.symbol(), "pointer.arrow.motionlines");
}

TEST_F(TipStoreTest, TheShortcutTipShowsOnceAcrossEditorsAndRestarts) {
    {
        TipStore store(path());
        SaveTip first(store);
        EXPECT_TRUE(first.shouldDisplay());
        first.recordDisplay();
        EXPECT_FALSE(SaveTip(store).shouldDisplay()) << "a later editor in the same run";
    }
    // The first store is gone by now, so the display count is read from disk.
    TipStore restarted(path());
    EXPECT_FALSE(SaveTip(restarted).shouldDisplay());
    EXPECT_TRUE(DragTip(restarted).shouldDisplay()) << "tips are counted apart";
}

TEST_F(TipStoreTest, TheDragTipShowsUntilInvalidatedThenNeverAgain) {
    {
        TipStore store(path());
        DragTip tip(store);
        for (int i = 0; i < 3; ++i) {
            tip.recordDisplay();
        }
        EXPECT_TRUE(tip.shouldDisplay()) << "no display limit";
        tip.invalidate();
        EXPECT_FALSE(DragTip(store).shouldDisplay());
    }
    TipStore restarted(path());
    EXPECT_FALSE(DragTip(restarted).shouldDisplay());
    EXPECT_EQ(restarted.displayCount("DragTip5"), 3);
}

TEST_F(TipStoreTest, AnUnreadableStoreCountsAsEmptyAndIsReplaced) {
    // Nothing else creates the nested config folder: this write makes the store create it, and the
    // QFile below could not open its file otherwise.
    TipStore(path()).recordDisplay("SaveTip3");
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{ not json");
    file.close();
    TipStore store(path());
    EXPECT_TRUE(SaveTip(store).shouldDisplay());
    store.invalidate("DragTip5");
    // A fresh store on the path sees the invalidation only if the broken text was overwritten with
    // a readable store.
    EXPECT_TRUE(TipStore(path()).isInvalidated("DragTip5"));
}

}  // namespace
