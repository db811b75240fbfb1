/*
 * Checks that the tips' display counts and dismissals are kept in a JSON file, and how the two
 * tips differ: one is shown once, the other until it is invalidated. Every test has its own
 * directory, and a second store opened on the same path plays the part of a restarted program.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "editor/DragTip5.h"
#include "editor/SaveTip3.h"
#include "editor/TipStore.h"

namespace {

using tavelo::editor::DragTip5;
using tavelo::editor::SaveTip3;
using tavelo::editor::TipStore;

class TipStoreTest : public ::testing::Test {
protected:
    // The directories in between do not exist at first, so the store has to create them when it
    // first saves.
    QString path() const { return dir.filePath("config/Tavelo/tips.json"); }
    QTemporaryDir dir;
};

TEST_F(TipStoreTest, TheTipsKeepTheirTextsAndIdentities) {
    TipStore store(path());
    SaveTip3 save(store);
    DragTip5 drag(store);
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
        SaveTip3 first(store);
        EXPECT_TRUE(first.shouldDisplay());
        first.recordDisplay();
        // A new tip object on the same store already sees the count, so the limit belongs to the
        // store and not to the object.
        EXPECT_FALSE(SaveTip3(store).shouldDisplay()) << "a later editor in the same run";
    }
    // The first store is gone by now, so what this one knows can only come from the file.
    TipStore restarted(path());
    EXPECT_FALSE(SaveTip3(restarted).shouldDisplay());
    EXPECT_TRUE(DragTip5(restarted).shouldDisplay()) << "tips are counted apart";
}

TEST_F(TipStoreTest, TheDragTipShowsUntilInvalidatedThenNeverAgain) {
    {
        TipStore store(path());
        DragTip5 tip(store);
        for (int i = 0; i < 3; ++i) {
            tip.recordDisplay();
        }
        EXPECT_TRUE(tip.shouldDisplay()) << "no display limit";
        tip.invalidate();
        EXPECT_FALSE(DragTip5(store).shouldDisplay());
    }
    TipStore restarted(path());
    EXPECT_FALSE(DragTip5(restarted).shouldDisplay());
    // Invalidating a tip leaves its count of three in place.
    EXPECT_EQ(restarted.displayCount("DragTip5"), 3);
}

TEST_F(TipStoreTest, AnUnreadableStoreCountsAsEmptyAndIsReplaced) {
    // This creates the file and uses up the one display of SaveTip3. If the old count survived the
    // damage below, the tip would stay hidden, so its return shows that the store began empty.
    TipStore(path()).recordDisplay("SaveTip3");
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{ not json");
    file.close();
    TipStore store(path());
    EXPECT_TRUE(SaveTip3(store).shouldDisplay());
    store.invalidate("DragTip5");
    // Opening the path once more shows that the change above replaced the broken text with a file
    // that can be read.
    EXPECT_TRUE(TipStore(path()).isInvalidated("DragTip5"));
}

}  // namespace
