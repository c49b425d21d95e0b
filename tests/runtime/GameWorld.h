// A small game held in memory for the room flow and saved game tests: objects whose events write lines to a
// trace, rooms with placed instances, the room order, and a run state with no room started yet. Errors shown
// are recorded without their event headings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resources/Event_Action.h"
#include "resources/Event_Numbers.h"
#include "resources/Object_Main.h"
#include "resources/Room_Main.h"
#include "resources/Room_Order.h"
#include "runtime/Instance_Class.h"
#include "runtime/Room_Live.h"
#include "runtime/Run_Command.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Function.h"
#include "script/Function_Misc.h"
#include "script/Variable_Main.h"
#include "base/Option_Main.h"
#include "startup/Runner_Init.h"
#include "startup/Runner_Load.h"
#include "base/Support_Reset.h"
#include "base/Support_Stream.h"
#include "support/DebugLines.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

namespace gameworld {

// Short names of the event types and other events the tests use.
constexpr int32_t kCreate = kEventCreate, kDestroy = kEventDestroy, kOther = kEventOther;
constexpr int32_t kGameStart = kOtherGameStart, kGameEnd = kOtherGameEnd, kRoomStart = kOtherRoomStart,
                  kRoomEnd = kOtherRoomEnd;
constexpr int32_t kTestGameId = 4242;

inline std::vector<std::string>& Trace() {
  static std::vector<std::string> lines;
  return lines;
}

class GameWorld : public testing::Test {
 protected:
  void SetUp() override {
    InitializeProgram(0);
    InstallTestPlatform(std::make_unique<RecordingDialogs>(&errors));
    Trace().clear();
    ReceiveDebugLines([](std::string_view text) { Trace().emplace_back(text); });
    ResetWorld();
  }
  void TearDown() override {
    ReceiveDebugLines(nullptr);
  }

  // No game loaded but the test game's id, errors shown; for each case of a table as for each test.
  static void ResetWorld() {
    ResetRunnerState();
    LoadedGame().gameId = kTestGameId;
  }

  // A new object; `persistent` instances travel from room to room.
  static int32_t AddObject(int32_t sprite = -1, int32_t depth = 0, bool persistent = false) {
    const int32_t index = NewObjectSlot();
    CObject& object = *GetObject(index);
    object.spriteIndex = sprite;
    object.depth = depth;
    object.persistent = persistent;
    return index;
  }
  // Gives the object's event (type, number) a code action, compiled.
  static void On(int32_t object, int32_t type, int32_t number, std::string_view code) {
    CEvent* event = GetObject(object)->EventAt(type, number);
    event->AddCodeAction(code);
    ASSERT_TRUE(CompileAction(*event->ActionAt(event->Count() - 1))) << code;
  }
  // The event writes "`name` `what`" to the trace.
  static void Traced(int32_t object, int32_t type, int32_t number, const std::string& line) {
    On(object, type, number, "show_debug_message(\"" + line + "\")");
  }

  static int32_t AddRoom(std::string_view creationCode = "", bool persistent = false) {
    const int32_t index = NewRoomSlot();
    GetRoom(index)->creationCode = creationCode;
    GetRoom(index)->persistent = persistent;
    return index;
  }
  // Places an instance in the room resource with the next id of the game data; returns the id.
  static int32_t Place(int32_t room, int32_t object, int32_t x, int32_t y, std::string_view creationCode = "") {
    const int32_t id = ++RoomIds().lastInstanceId;
    GetRoom(room)->placed.push_back({x, y, object, id, std::string(creationCode)});
    return id;
  }
  static void SetRoomOrder(const std::vector<int32_t>& order) {
    CStream s;
    s.WriteInteger(static_cast<int32_t>(order.size()));
    for (int32_t room : order) s.WriteInteger(room);
    s.SetPosition(0);
    ASSERT_TRUE(ReadRoomOrder(s, RoomExists));
  }

  // Leaves the current room and enters `index`, as the main loop does for a room change.
  static void GoTo(int32_t index) {
    RoomEnd(false);
    RoomStart(index, false);
  }

  static CRoomInstances& Live() { return CurrentRoom()->instances; }
  // The live instances of the current room, in list order.
  static std::vector<CInstance*> LiveInstances() {
    std::vector<CInstance*> live;
    for (int i = 0; i < Live().Count(); ++i)
      if (!Live().At(i)->destroyed) live.push_back(Live().At(i));
    return live;
  }

  // Calls a built-in function by name with `self` as self and other.
  static RValue Call(std::string_view name, const std::vector<RValue>& args, CInstance* self = nullptr) {
    int id = -1;
    if (!FindFunction(name, id)) {
      ADD_FAILURE() << name << " is not registered";
      return {};
    }
    EXPECT_EQ(FunctionArgumentCount(id), static_cast<int>(args.size())) << name;
    RValue a[kMaxArguments];
    for (size_t i = 0; i < args.size(); ++i) a[i] = args[i];
    RValue result(std::string("not written"));
    BuiltinFunctionAt(id)(self, self, static_cast<int>(args.size()), result, a);
    return result;
  }
  // Compiles and runs a program for `self`.
  static void Run(std::string_view text, CInstance* self) {
    CCode code(text, false);
    ASSERT_TRUE(code.Compile()) << text << ": " << RecordedCodeError();
    RValue result;
    EXPECT_TRUE(RunCode(self, self, code, result)) << text;
  }
  // A program's value: the result of `return`.
  static RValue Value(std::string_view expression, CInstance* self) {
    CCode code("return " + std::string(expression), false);
    EXPECT_TRUE(code.Compile()) << expression;
    RValue result;
    EXPECT_TRUE(RunCode(self, self, code, result)) << expression;
    return result;
  }

  std::vector<std::string> errors;
};

}  // namespace gameworld
