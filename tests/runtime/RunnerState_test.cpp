// The one reset of the run-time state, and the slot tables that hand out the ids of run-time objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DataStructureTestSupport.h"
#include "graphics/Graphics_Transition.h"
#include "graphics/Room_Draw.h"
#include "resources/Object_Main.h"
#include "resources/Script_Main.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"
#include "runtime/Support_Slot_Table.h"
#include "script/Code_Constant.h"
#include "script/Code_Variable.h"
#include "script/Variable_Main.h"
#include "base/Option_Main.h"
#include "base/Support_Reset.h"

namespace {

TEST(SlotTable, HandsOutTheLowestFreeSlotFirst) {
  CSlotTable<int> table;
  // Ids are handed out from 0 upward, so four adds into an empty table give 0, 1, 2 and 3.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(table.Add(std::make_unique<int>(i)), i);
  EXPECT_TRUE(table.Remove(2));
  EXPECT_TRUE(table.Remove(0));
  // Remove reports false for a slot that is already free, and also for a negative index or one
  // past the last slot (4 when only slots 0 to 3 exist).
  EXPECT_FALSE(table.Remove(0)) << "a free slot cannot be freed again";
  EXPECT_FALSE(table.Remove(-1));
  EXPECT_FALSE(table.Remove(4));
  EXPECT_EQ(table.Get(0), nullptr);
  // With slots 0 and 2 free, adds fill 0 first and then 2, whatever order they were freed in; only
  // once no slot is free does the table grow to slot 4.
  EXPECT_EQ(table.Add(std::make_unique<int>(10)), 0);
  EXPECT_EQ(table.Add(std::make_unique<int>(12)), 2);
  EXPECT_EQ(table.Add(std::make_unique<int>(14)), 4);
  EXPECT_EQ(*table.Get(2), 12);
  // Count is the number of slots in use: 0 to 4 are all filled again, so 5.
  EXPECT_EQ(table.Count(), 5);
}

TEST_F(DataStructureTest, DestroyedIdsComeBackLowestFirst) {
  for (int i = 0; i < 3; ++i) ExpectReal(Ds("ds_map_create", {}), i);
  // Data structure ids follow the same rule: destroying 2 and then 0 makes the next two creates
  // return 0 and then 2.
  Ds("ds_map_destroy", {2});
  Ds("ds_map_destroy", {0});
  ExpectReal(Ds("ds_map_create", {}), 0);
  ExpectReal(Ds("ds_map_create", {}), 2);
}

// Each row changes one piece of state through the runner's own entry points; the reset must undo it.
TEST(RunnerState, TheResetPutsEveryPieceBack) {
  // Each row has a name shown when its check fails, a change that moves one piece of state away
  // from its start, and a check that the piece is back at its start.
  const struct {
    const char* what;
    std::function<void()> change;
    std::function<bool()> isAtStart;
  } rows[] = {
      {"data structure ids", [] { Ds("ds_list_create", {}); },
       [] {
         const bool first = Ds("ds_list_create", {}).real == 0;
         // The probe frees the list it made, so it does not leave an id taken behind it.
         Ds("ds_list_destroy", {0});
         return first;
       }},
      {"comparison precision", [] { Ds("ds_set_precision", {0.5}); },
       [] {
         const RValue list = Ds("ds_list_create", {});
         Ds("ds_list_add", {list, 1.0});
         return Ds("ds_list_find_index", {list, 1.2}).real == -1;  // 1.2 is not 1 within the default
       }},
      {"game constants", [] { RegisterConstant("reset_test_constant", RValue(5.0)); },
       [] {
         RValue value;
         // The removed test constant shows that registered constants are dropped, and the found
         // c_red shows that the built-in ones come back.
         return !FindConstant("reset_test_constant", value) && FindConstant("c_red", value);
       }},
      {"script seed", [] { SetScriptSeed(kScriptSeed + 1); }, [] { return ScriptSeed() == kScriptSeed; }},
      {"game settings", [] { GameSettings().UninitializedAsZero = true; },
       [] { return !GameSettings().UninitializedAsZero; }},
      {"game flow", [] { GameFlow().stepCounter = 10; }, [] { return GameFlow().stepCounter == 0; }},
      {"scoreboard", [] { Scoreboard().captionScore = "Points: "; },
       [] { return Scoreboard().captionScore == "Score: "; }},
      {"transitions", [] { Transitions().steps = 5; }, [] { return Transitions().steps == 80; }},
      {"room drawing", [] { RoomDrawing().automaticDraw = false; }, [] { return RoomDrawing().automaticDraw; }},
      {"secure mode", [] { LoadedGame().secureMode = true; }, [] { return !LoadedGame().secureMode; }},
      {"objects", [] { NewObjectSlot(); }, [] { return ObjectCount() == 0; }},
      {"global variables", [] { SetGlobalVariable(FindVariableId("reset_test_global"), 0, RValue(1.0)); },
       [] {
         RValue value;
         return !GetGlobalVariable(FindVariableId("reset_test_global"), 0, value);
       }},
  };
  for (const auto& row : rows) {
    // The first reset gives each row the same starting state whatever ran before it; the second
    // reset is the one under test.
    ResetRunnerState();
    row.change();
    ResetRunnerState();
    EXPECT_TRUE(row.isAtStart()) << row.what;
  }
}

}  // namespace
