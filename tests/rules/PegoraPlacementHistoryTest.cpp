// Undo and redo states of the open round: steps, redo dropped by a new step, a new round's start.
#include <gtest/gtest.h>

#include "rules/PegoraPlacementHistory.h"

namespace {

TEST(PegoraPlacementHistory, UndoesAndRedoesEveryStepOfTheOpenRoundOnly) {
    PegoraPlacementHistory h;
    EXPECT_FALSE(h.Undo());
    EXPECT_FALSE(h.Note(0, "0000"));  // the round opens: no step yet
    EXPECT_FALSE(h.CanUndo());
    EXPECT_TRUE(h.Note(0, "A000"));   // a pin put in
    EXPECT_FALSE(h.Note(0, "A000"));  // nothing changed
    EXPECT_TRUE(h.Note(0, "AB00"));
    EXPECT_TRUE(h.Note(0, "BA00"));   // a swap is one step
    EXPECT_EQ(h.Undo(), "AB00");
    EXPECT_EQ(h.Undo(), "A000");
    EXPECT_EQ(h.Redo(), "AB00");
    EXPECT_EQ(h.Undo(), "A000");
    EXPECT_EQ(h.Undo(), "0000");
    EXPECT_FALSE(h.Undo());  // as many steps as were made, no more
    EXPECT_EQ(h.Redo(), "A000");
    // A new step after undos drops what could have been redone.
    EXPECT_TRUE(h.Note(0, "AC00"));
    EXPECT_FALSE(h.Redo());
    EXPECT_EQ(h.Undo(), "A000");
    // The noted state equal to the current one (the screen noting after it applied an undo) adds
    // nothing and keeps the redo.
    EXPECT_FALSE(h.Note(0, "A000"));
    EXPECT_EQ(h.Redo(), "AC00");

    // The round was finished: the next one starts afresh, the finished one cannot be undone.
    EXPECT_FALSE(h.Note(1, "0000"));
    EXPECT_FALSE(h.CanUndo());
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(h.RoundIndex(), 1);
    EXPECT_TRUE(h.Note(1, "ACBD"));  // a copy of the last guess is one step
    EXPECT_EQ(h.Undo(), "0000");
    h.Clear();
    EXPECT_EQ(h.RoundIndex(), -1);
    EXPECT_FALSE(h.Redo());
}

}  // namespace
