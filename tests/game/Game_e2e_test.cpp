// Whole games played headless: the order of creation, of the passes of a step, alarms, time lines, room
// changes, persistence, restart and end, pacing in virtual time, error reports and saved games, observed
// through the games' show_debug_message lines, standard error and the exit status.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "GameRun.h"

namespace fs = std::filesystem;

namespace {

using GameRun = GameRunTest;

// Shows the start of the game: each placed instance runs its creation code and then its own create
// event before the next instance starts, with ids counting from 100001 in placing order. Only
// after that come game start for every instance, then the room's creation code, then room start.
TEST_F(GameRun, CreationCodeAndCreateEventPerInstanceThenGameStartRoomCodeAndRoomStart) {
  // There are no step events here, so a single step is enough and every line comes from the start
  // of the game.
  const GameRunResult r = Play(
      Game({Obj("a", {Ev(kCreate, 0, Say("'create ' + string(id)")),
                      Ev(kOther, kGameStart, Say("'game start ' + string(id)")),
                      Ev(kOther, kRoomStart, Say("'room start ' + string(id)"))})},
           {Room("r", {At(0, 0, 0, Say("'code ' + string(id)")), At(0, 8, 8, Say("'code ' + string(id)"))},
                 Say("'room code'"))}),
      {"--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"code 100001", "create 100001", "code 100002", "create 100002",
                                                    "game start 100001", "game start 100002", "room code",
                                                    "room start 100001", "room start 100002"}));
}

TEST_F(GameRun, TheStepRunsItsPassesInOrderAcrossObjects) {
  // Gives each object the same six events, tagged with the name n so that each line shows which
  // object ran it.
  auto passes = [](const std::string& n) {
    // alarm[1] = 2 counts down to 1 in the first step and fires in the second, which is why "alarm
    // a" and "alarm b" appear only in the second block.
    return std::vector<std::string>{
        Ev(kCreate, 0, "alarm[1] = 2;"), Ev(kStep, kBegin, Say("'begin " + n + "'")),
        Ev(kAlarm, 1, Say("'alarm " + n + "'")), Ev(kStep, 0, Say("'step " + n + "'")),
        Ev(kStep, kEnd, Say("'end " + n + "'")), Ev(kDraw, 0, Say("'draw " + n + "'"))};
  };
  // b is drawn before a: it lies deeper, whatever the object order. The room is drawn once at its start.
  const GameRunResult r =
      Play(Game({Obj("a", passes("a"), "\"depth\":0"), Obj("b", passes("b"), "\"depth\":10")}, {Room("r", {At(0), At(1)})}),
           {"--steps", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The first "draw b", "draw a" pair is the drawing at the room's start. Each step then runs
  // begin, alarm, step and end across both objects in object order, and draws last.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"draw b", "draw a", "begin a", "begin b", "step a", "step b", "end a", "end b",
                                                    "draw b", "draw a", "begin a", "begin b", "alarm a", "alarm b",
                                                    "step a", "step b", "end a", "end b", "draw b", "draw a"}));
}

TEST_F(GameRun, AlarmsCountDownAndTimeLinesRunMomentsAsTheirPositionPasses) {
  // timeline_index = 0 selects the only time line, tl. n counts finished step events, so each line
  // tells which step a moment or the alarm ran in.
  const std::string game =
      Game({Obj("a", {Ev(kCreate, 0, "alarm[0] = 3; timeline_index = 0; n = 0;"),
                      Ev(kStep, 0, "n += 1;"),
                      Ev(kAlarm, 0, Say("'alarm at ' + string(n)") + "alarm[0] = 0;")})},
           {Room("r", {At(0)})},
           "\"timeLines\":[{\"name\":\"tl\",\"moments\":[{\"time\":0,\"actions\":[{\"code\":" +
               Quote(Say("'moment 0 at ' + string(n)")) + "}]},{\"time\":2,\"actions\":[{\"code\":" +
               Quote(Say("'moment 2 at ' + string(n)")) + "}]}]}]");
  // In step 3, with n = 2, the alarm set to 3 reaches 0 and the time line's position reaches
  // moment 2. The later steps check that neither runs again.
  const GameRunResult r = Play(game, {"--steps", "6"});
  EXPECT_EQ(r.status, 0) << r.err;
  // An alarm set to 0 turns off in the next step without its event.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"moment 0 at 0", "moment 2 at 2", "alarm at 2"}));
}

// Room one places only the walker and room two places both objects. Because walker is not
// persistent, room two gets a new walker that does not leave, since its room is 1, and the killer
// destroys it in that room's first step.
TEST_F(GameRun, RoomChangesRunRoomEndAndRoomStartAndDestroyEvents) {
  const GameRunResult r = Play(
      Game({Obj("walker", {Ev(kStep, kBegin, "if (room == 0) { " + Say("'leaving'") + " room_goto(1); }"),
                           Ev(kStep, 0, Say("'step in room ' + string(room)")),
                           Ev(kOther, kRoomEnd, Say("'room end ' + string(room)")),
                           Ev(kOther, kRoomStart, Say("'room start ' + string(room)")),
                           Ev(kDestroy, 0, Say("'destroyed'"))}),
            Obj("killer", {Ev(kStep, 0, "with (walker) instance_destroy();")})},
           {Room("one", {At(0)}), Room("two", {At(0), At(1)})}),
      {"--steps", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  // There is no "step in room 0": the room_goto called in the first begin step takes effect before
  // any step event runs in room 0. After the walker is destroyed, steps 2 and 3 print nothing.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"room start 0", "leaving", "room end 0", "room start 1",
                                                    "step in room 1", "destroyed"}));
}

TEST_F(GameRun, APersistentInstanceTravelsWithItsIdAndIsNotCreatedAgain) {
  // The back flag stops the trip after one return. Step 1 goes to room two, step 2 sets back and
  // returns, and steps 3 and 4 stay in room one.
  const GameRunResult r = Play(
      Game({Obj("hero",
                {Ev(kCreate, 0, "back = false; " + Say("'hero created ' + string(id)")),
                 Ev(kOther, kRoomStart, Say("'hero ' + string(id) + ' in room ' + string(room) + ' count ' + string(instance_number(hero))")),
                 Ev(kStep, 0, "if (room == 0 && !back) { room_goto(1); } else if (room == 1) { back = true; room_goto(0); }")},
                "\"persistent\":true")},
           {Room("one", {At(0)}), Room("two", {})}),
      {"--steps", "4"});
  EXPECT_EQ(r.status, 0) << r.err;
  // A count of 1 on the return shows that room one's placement does not create a second hero
  // beside the persistent one.
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{"hero created 100001", "hero 100001 in room 0 count 1", "hero 100001 in room 1 count 1",
                                      "hero 100001 in room 0 count 1"}));
}

TEST_F(GameRun, RestartKeepsHealthButResetsScoreAndLives) {
  // The guard health == 100 holds only before the restart, because the restart keeps health at 10,
  // so the game restarts just once.
  const GameRunResult r = Play(
      Game({Obj("a", {Ev(kOther, kGameStart, Say("'start ' + string(health) + ' ' + string(score) + ' ' + string(lives)")),
                      Ev(kStep, 0, "if (health == 100) { health = 10; score = 5; lives = 2; game_restart(); }")})},
           {Room("r", {At(0)})}),
      {"--steps", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Before the restart health is 100, score 0 and lives -1. Afterwards the kept health of 10
  // shows, while score and lives are back at 0 and -1.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"start 100 0 -1", "start 10 0 -1"}));
}

TEST_F(GameRun, GameEndInTheFirstCreateEventEndsBeforeAnyStep) {
  // The create event's own code still finishes after game_end(), but game start, room start and
  // every step are skipped. The status stays 0.
  const GameRunResult r = Play(
      Game({Obj("a", {Ev(kCreate, 0, "game_end(); " + Say("'create goes on'")), Ev(kOther, kGameStart, Say("'game start'")),
                      Ev(kOther, kRoomStart, Say("'room start'")), Ev(kStep, kBegin, Say("'step'"))})},
           {Room("r", {At(0)})}),
      {"--steps", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"create goes on"}));
}

TEST_F(GameRun, VirtualTimePacesToTheRoomSpeed) {
  // t is read in the create event, before any wait. With frames of 33333 microseconds, step 32
  // follows 31 waits (1033323 microseconds, shown as 1033) and step 62 follows 61 waits (2033 ms).
  const GameRunResult r = Play(
      Game({Obj("a", {Ev(kCreate, 0, "t = current_time; n = 0;"),
                      Ev(kStep, 0, "n += 1; if (n == 32 || n == 62) " + Say("string(n) + ': fps ' + string(fps) + ', ' + string(current_time - t) + ' ms'"))})},
           {Room("r", {At(0)}, "", "\"speed\":30")}),
      {"--steps", "62"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Frames of 1000000 div 30 microseconds; the frame count of a second is known once its last frame has
  // ended, and the step of frame k has seen k - 1 waits.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"32: fps 30, 1033 ms", "62: fps 30, 2033 ms"}));
}

// Drawing moves the views that follow an instance, by object or by id, within the room and their speed.
TEST_F(GameRun, ViewsFollowTheirInstanceWhenTheRoomIsDrawn) {
  const std::string views =
      "\"width\":1000,\"height\":1000,\"viewsEnabled\":true,\"views\":["
      "{\"visible\":true,\"follow\":0,\"viewWidth\":200,\"viewHeight\":100},"
      "{\"visible\":true,\"follow\":100001,\"viewWidth\":200,\"viewHeight\":100,\"hspeed\":50},"
      "{\"visible\":true,\"follow\":0,\"viewWidth\":200,\"viewHeight\":100,\"hborder\":150}]";
  // x is changed only after the line is said, so the first line shows the views from the room's
  // opening draw and the second shows them after the draw at x = 990. View 1 starts at 0 and moves
  // by 50 at each draw: 50, then 100.
  const GameRunResult r = Play(
      Game({Obj("a", {Ev(kStep, 0, Say("string(view_xview[0]) + ',' + string(view_yview[0]) + ' ' + "
                                       "string(view_xview[1]) + ' ' + string(view_xview[2])") + "x = 990;")})},
           {Room("r", {At(0, 500, 50)}, "", views)}),
      {"--steps", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  // 500 + 32 - 200 = 332; the second moves at most 50 a step; a border of half the width or more centres.
  // Then at x = 990 the view stops at the room's edge, 1000 - 200.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"332,0 50 400", "800,0 100 800"}));
}

TEST_F(GameRun, SleepWaitsOnTheGameClock) {
  // The result is exactly 250 because sleep advances the virtual game clock rather than waiting on
  // the wall clock.
  const GameRunResult r =
      Play(Game({Obj("a", {Ev(kCreate, 0, "t = current_time; sleep(250); " + Say("string(current_time - t)"))})},
                {Room("r", {At(0)})}),
           {"--steps", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"250"}));
}

TEST_F(GameRun, ErrorsShowTheirEventHeadingAndAreLogged) {
  // The code has a carriage return and line feed between its lines, and the error is reported
  // against its second line. Because the error does not end the game, each of the two steps
  // reports it again.
  const GameRunResult r = Play(
      Game({Obj("thing", {Ev(kStep, 0, "x = 1;\r\ny = nothing + 1;")})}, {Room("r", {At(0)})},
           "\"settings\":{\"LogErrors\":true}"),
      {"--steps", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The doubled backslashes put a literal backslash and n into the expected text, so the whole
  // report sits on one line of standard error.
  const std::string message =
      "ERROR in\\naction number 1\\nof  Step Event\\nfor object thing:\\n\\nError in code at line 2:\\n   \\ny = nothing + 1;\\n\\nat position 6: Unknown variable nothing";
  EXPECT_EQ(r.err, "[error] " + message + "\n[error] " + message + "\n");
  // The log is read in binary so that line endings stay as written. Only the presence of the
  // error's cause is checked.
  std::ifstream log(dir_ / "game_errors.log", std::ios::binary);
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(logged.find("Unknown variable nothing"), std::string::npos);
}

TEST_F(GameRun, AbortOnErrorsEndsTheGameWithTheFatalStatus) {
  const GameRunResult r = Play(Game({Obj("thing", {Ev(kStep, 0, Say("'step'") + "y = nothing;")})}, {Room("r", {At(0)})},
                                    "\"settings\":{\"AbortOnErrors\":true}"),
                               {"--steps", "5"});
  // The first error ends the game with status 3. "step" still shows once, because it is said
  // before the failing line in the same event.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"step"}));
}

TEST_F(GameRun, TheInputScriptAnswersTheErrorWindow) {
  const fs::path input = WriteFile("input.txt", "0 answer ignore\n2 answer abort\n");
  // Without AbortOnErrors, each error window takes its answer from the script: the game goes on
  // after "ignore" and ends with status 3 after "abort", having stepped three times.
  const GameRunResult r = Play(Game({Obj("thing", {Ev(kStep, 0, Say("'step'") + "y = nothing;")})}, {Room("r", {At(0)})}),
                               {"--steps", "5", "--input", input.string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"step", "step", "step"}));
}

TEST_F(GameRun, InputScriptKeysEndTheGameAndSaveAndLoadIt) {
  const fs::path input = WriteFile("input.txt",
                                   "# save at 2, load at 4, Escape at 6\n"
                                   "2 key vk_f5\n4 key vk_f6\n6 key vk_escape\n");
  // The 100 steps are far more than the run reaches, so it is the Escape at 6 that ends the game,
  // with status 0.
  const GameRunResult r = Play(
      Game({Obj("counter", {Ev(kCreate, 0, "n = 0;"), Ev(kStep, kBegin, "n += 1; " + Say("string(n)"))})},
           {Room("r", {At(0)})}),
      {"--steps", "100", "--input", input.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // Saved in step 3 with n = 2 before its begin step, loaded at step 5 back to n = 2.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"1", "2", "3", "4", "3", "4"}));
  // The save file is written in the test's working folder.
  EXPECT_TRUE(fs::exists(dir_ / "_save4711.sav"));
}

// Every presented frame becomes a picture, numbered from 1 in the order presented, headless or on a desktop.
TEST_F(GameRun, FramesAreWrittenAsNumberedPictures) {
  // The game is packed once and used for both runs.
  const fs::path game = Pack(Game({Obj("a", {})}, {Room("r", {At(0)})}));
  for (const bool desktop : {false, true}) {
    SCOPED_TRACE(desktop ? "desktop" : "headless");
    // Each run writes to its own folder, so one run's pictures cannot fill out the other's count.
    const fs::path frames = dir_ / (desktop ? "desktop_frames" : "frames");
    const std::vector<std::string> options = {"--steps", "3", "--frames", frames.string()};
    const GameRunResult r = desktop ? RunOnDesktop(game, options, "offscreen") : Run(game, options);
    ASSERT_EQ(r.status, 0) << r.err;
    size_t count = 0;
    // Every entry in the folder is counted, so any file beyond the three pictures fails the count.
    for (const auto& entry : fs::directory_iterator(frames)) {
      (void)entry;
      ++count;
    }
    ASSERT_EQ(count, 3u);  // one per step, the last one's too
    for (size_t i = 1; i <= count; ++i) {
      char name[32];
      // The names are zero-padded to six digits and start at 1.
      std::snprintf(name, sizeof name, "frame_%06zu.png", i);
      EXPECT_TRUE(fs::is_regular_file(frames / name)) << name;
    }
  }
}

// On a desktop the script's events come after the game window's own. Where no video driver starts, nobody
// would see the game: the runner says so and does not start it.
TEST_F(GameRun, ADesktopRunPlaysTheScriptAndNeedsADisplay) {
  const fs::path input = WriteFile("input.txt", "2 key vk_escape\n");
  const fs::path game =
      Pack(Game({Obj("counter", {Ev(kCreate, 0, "n = 0;"), Ev(kStep, kBegin, "n += 1; " + Say("string(n)"))})},
                {Room("r", {At(0)})}));
  GameRunResult r = RunOnDesktop(game, {"--steps", "100", "--input", input.string()}, "offscreen");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"1", "2"}));
  // The same game with an unknown video driver name never starts: it exits with status 1 and
  // prints nothing.
  r = RunOnDesktop(game, {"--steps", "100", "--input", input.string()}, "no-such-driver");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  // Only the start and end of the message are fixed, because the driver's reason lies between
  // them.
  EXPECT_NE(r.err.find("runner: no display ("), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("): run with --headless\n"), std::string::npos) << r.err;
}

TEST_F(GameRun, TheCloseButtonIsEscapeOrTheCloseButtonEvent) {
  const fs::path input = WriteFile("input.txt", "1 close\n");
  // In the other events, number 30 is the close button event.
  const std::string objects =
      Obj("a", {Ev(kStep, 0, Say("'step'")), Ev(kOther, 30, Say("'close button'"))});
  // Pairs each settings object with the lines it should give for the same script.
  const struct {
    const char* settings;
    std::vector<std::string> lines;
  } cases[] = {
      {"{}", {"step"}},  // Escape: the game ends in the next step
      {"{\"CloseAsEsc\": false}", {"step", "close button", "step", "step"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    const GameRunResult r = Play(Game({objects}, {Room("r", {At(0)})}, std::string("\"settings\":") + c.settings),
                                 {"--steps", "3", "--input", input.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out), c.lines);
  }
}

TEST_F(GameRun, AMalformedInputScriptIsAUsageError) {
  const fs::path input = WriteFile("input.txt", "1 press the button\n");
  // The unknown word "press" is refused with status 2 before the game starts. The error names the
  // script file and the line.
  const GameRunResult r = Play(Game({Obj("a", {})}, {Room("r", {At(0)})}), {"--input", input.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "runner: " + input.string() + ": line 1: unknown event 'press'\n");
}

}  // namespace
