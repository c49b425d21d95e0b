// The action functions: every name registered with its argument count; each called on an instance with ids
// that name nothing (-1, 10^9, NaN, a string) shows at most an error and changes nothing it should not; the
// relative option read at the call; the threshold of each flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "particles/Particle_Main.h"
#include "runtime/Run_Main.h"
#include "runtime/Run_Score.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Event_Name.h"
#include "script/Support_Random.h"
#include "support/GameFixture.h"

namespace {

// An action's registered name and argument count, where -1 marks the actions that take any number
// of arguments.
struct RNamed {
  const char* name;
  int arguments;
};

// The order of the rows carries no meaning; the first test checks their count so that a lost or
// added row shows up.
constexpr RNamed kActions[] = {
    {"action_move", 2}, {"action_set_motion", 2}, {"action_set_hspeed", 1}, {"action_set_vspeed", 1},
    {"action_set_gravity", 2}, {"action_set_friction", 1}, {"action_move_point", 3}, {"action_move_to", 2},
    {"action_move_start", 0}, {"action_move_random", 2}, {"action_snap", 2}, {"action_wrap", 1},
    {"action_reverse_xdir", 0}, {"action_reverse_ydir", 0}, {"action_move_contact", 3}, {"action_bounce", 2},
    {"action_path", 4}, {"action_path_end", 0}, {"action_path_position", 1}, {"action_path_speed", 1},
    {"action_linear_step", 4}, {"action_potential_step", 4}, {"action_create_object", 3},
    {"action_create_object_motion", 5}, {"action_create_object_random", 6}, {"action_change_object", 2},
    {"action_kill_object", 0}, {"action_kill_position", 2}, {"action_sprite_set", 3}, {"action_set_sprite", 2},
    {"action_sprite_transform", 4}, {"action_sprite_color", 2}, {"action_set_alarm", 2},
    {"action_set_timeline", 2}, {"action_set_timeline_position", 1}, {"action_inherited", 0},
    {"action_execute_script", 6}, {"action_another_room", 2}, {"action_current_room", 1},
    {"action_previous_room", 1}, {"action_next_room", 1}, {"action_if_previous_room", 0},
    {"action_if_next_room", 0}, {"action_end_game", 0}, {"action_restart_game", 0}, {"action_save_game", 1},
    {"action_load_game", 1}, {"action_sleep", 2}, {"action_set_cursor", 2}, {"action_fullscreen", 1},
    {"action_snapshot", 1}, {"action_webpage", 1}, {"action_replace_sprite", 3}, {"action_replace_sound", 2},
    {"action_replace_background", 2}, {"action_if_empty", 3}, {"action_if_collision", 3},
    {"action_if_object", 3}, {"action_if_number", 3}, {"action_if", 1}, {"action_if_variable", 3},
    {"action_if_question", 1}, {"action_if_dice", 1}, {"action_if_mouse", 1}, {"action_if_aligned", 2},
    {"action_if_sound", 1}, {"action_if_score", 2}, {"action_if_life", 2}, {"action_if_health", 2},
    {"action_set_score", 1}, {"action_set_life", 1}, {"action_set_health", 1}, {"action_draw_score", 3},
    {"action_draw_life", 3}, {"action_draw_life_images", 3}, {"action_draw_health", 6},
    {"action_set_caption", 6}, {"action_highscore_show", 5}, {"action_highscore_clear", 0},
    {"action_message", 1}, {"action_show_info", 0}, {"action_show_video", 3}, {"action_sound", 2},
    {"action_end_sound", 1}, {"action_cd_play", 2}, {"action_cd_stop", 0}, {"action_cd_pause", 0},
    {"action_cd_resume", 0}, {"action_cd_present", 0}, {"action_cd_playing", 0}, {"action_draw_sprite", 4},
    {"action_draw_background", 4}, {"action_draw_text", 3}, {"action_draw_text_transformed", 6},
    {"action_draw_variable", 3}, {"action_draw_rectangle", 5}, {"action_draw_ellipse", 5},
    {"action_draw_gradient_hor", 6}, {"action_draw_gradient_vert", 6}, {"action_draw_ellipse_gradient", 6},
    {"action_draw_line", 4}, {"action_draw_arrow", 5}, {"action_color", 1}, {"action_font", 2},
    {"action_effect", 6}, {"action_partsyst_create", 1}, {"action_partsyst_destroy", 0},
    {"action_partsyst_clear", 0}, {"action_parttype_create", 6}, {"action_parttype_create_old", 6},
    {"action_parttype_color", 6}, {"action_parttype_life", 3}, {"action_parttype_speed", 6},
    {"action_parttype_gravity", 3}, {"action_parttype_secondary", 5}, {"action_partemit_create", 6},
    {"action_partemit_destroy", 1}, {"action_partemit_burst", 3}, {"action_partemit_stream", 3},
    // Kept for old games; they take any arguments and do nothing.
    {"action_path_old", -1}, {"action_draw_font", -1}, {"action_draw_font_old", -1}, {"action_fill_color", -1},
    {"action_line_color", -1}, {"action_highscore", -1},
};

class ActionFunctions : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // self starts at (50, 60), and the relative-move test counts from there.
    self = &room.AddInstance(-1, 50, 60);
  }

  // Calls the action with the arguments (the rest of its 16 slots 0) as the action runner does, with the
  // relative option given.
  RValue Act(const char* name, std::vector<RValue> args, bool relative = false) {
    int id = -1;
    EXPECT_TRUE(FindFunction(name, id)) << name;
    // Every call passes kMaxArguments values whatever the action's own count, with the unused ones
    // at 0.
    args.resize(kMaxArguments);
    // The relative option lives in the event context, so it is set before each call, and the
    // action reads it at that call.
    CurrentEventContext().argumentRelative = relative;
    RValue result;
    // self is passed as both self and other; if no function pointer comes back, result stays a
    // default RValue.
    if (BuiltinFunction f = BuiltinFunctionAt(id)) f(self, self, static_cast<int>(args.size()), result, args.data());
    return result;
  }

  CInstance* self = nullptr;
};

// The functions of the actions that wait for the player or on the dialog units are registered once those
// are; every other name is there with the count games call it with.
TEST_F(ActionFunctions, EveryNameIsRegisteredWithItsArgumentCount) {
  // Catches rows added to or lost from kActions.
  EXPECT_EQ(std::size(kActions), 125u);
  for (const RNamed& action : kActions) {
    int id = -1;
    ASSERT_TRUE(FindFunction(action.name, id)) << action.name;
    EXPECT_EQ(FunctionArgumentCount(id), action.arguments) << action.name;
  }
}

// What each action may do with an argument that names nothing: the errors listed, nothing else. Actions that
// ask for a room change or the end of the game are called one by one, with the request cleared after each.
TEST_F(ActionFunctions, IdsThatNameNothingShowTheirErrorsAndNothingElse) {
  // Waits pass in virtual time, as in a headless run: a sleep of 10^9 milliseconds returns at once.
  RPlatformParts parts = TestPlatformParts(std::make_unique<RecordingDialogs>(&messages));
  parts.clock = MakeVirtualClock();
  // The recording dialogs collect every message shown into the fixture's messages.
  InstallTestPlatform(std::move(parts));
  // Four kinds of id that name nothing: negative, far past any resource, NaN and a string.
  const RValue bad[] = {-1.0, 1e9, std::numeric_limits<double>::quiet_NaN(), RValue(std::string("?"))};
  for (const RValue& value : bad) {
    for (const RNamed& action : kActions) {
      const std::string name = action.name;
      SCOPED_TRACE(name + " with " + (value.IsString() ? value.string : std::to_string(value.real)));
      int id = -1;
      // Names not yet registered are the dialog and wait actions the first test leaves out, and
      // they are skipped here.
      if (!FindFunction(action.name, id)) continue;
      // max keeps the count at 1 or more, so zero-argument and -1 actions still get one bad value,
      // and a -1 count never reaches the vector constructor.
      const int count = std::max(action.arguments, 1);
      Act(action.name, std::vector<RValue>(count, value));
      // Each call starts with no pending room change or game end and no error, so one action's
      // request cannot carry into the next.
      GameFlow().roomChangeRequest = kRequestNone;
      CurrentErrorState() = {};
      // The instance itself stays usable whatever was asked of it.
      self->destroyed = false;
    }
  }
  // "nexpected" matches both Unexpected and unexpected, and no message may contain either.
  for (const std::string& message : messages) EXPECT_EQ(message.find("nexpected"), std::string::npos) << message;
  // This is read after the loop: the 1e9 passed to action_sleep must have moved the virtual clock
  // forward by at least 10^9 * 1000.
  EXPECT_GE(Platform().Clock().Now(), int64_t{1000000000} * 1000) << "the sleep was asked for";
  // None of them names an address: each call of the web page action is refused.
  EXPECT_EQ(std::ranges::count(messages, std::string("Failed to open the webpage.")), std::ssize(bad));
  // A contact move of at most 10^9 pixels through a room with nothing in it goes all the way.
  self->SetPosition(50, 60);
  // With a first argument of 0 the move runs along +x for the full 1e9, so x ends at 50 + 1e9.
  Act("action_move_contact", {0.0, 1e9, 0.0});
  EXPECT_EQ(self->x, 50 + 1e9);
}

TEST_F(ActionFunctions, MissingResourcesAreReportedWithTheirMessages) {
  const struct {
    const char* action;
    std::vector<RValue> args;
    const char* message;
  } cases[] = {
      {"action_create_object", {1e9, 0.0, 0.0}, "Creating instance for non-existing object: 1000000000"},
      {"action_execute_script", {-1.0}, "Trying to execute non-existing script."},
      {"action_sound", {-1.0, 0.0}, "Trying to play non-existing sound."},
      {"action_end_sound", {1e9}, "Trying to stop non-existing sound."},
      {"action_draw_sprite", {-1.0, 0.0, 0.0, 0.0}, "Trying to draw a non-existing sprite."},
      {"action_draw_background", {-1.0, 0.0, 0.0, 0.0}, "Trying to draw a non-existing background."},
      {"action_sprite_set", {7.0, 0.0, 1.0}, "Setting instance to non-existing sprite: 7"},
      {"action_move", {3.0, 4.0}, "Wrong argument to action_move()."},
      {"action_move", {RValue(std::string("00001000")), 4.0}, "Wrong argument to action_move()."},
      {"action_if_variable", {RValue(std::string("abc")), 3.0, 0.0}, "Cannot compare arguments."},
      {"action_partemit_burst", {3.0, 0.0, 10.0}, "The particle emitter must first be created."},
      {"action_replace_sprite", {0.0, RValue(std::string("a.png")), 1.0}, "Trying to replace non-existing resource."},
      {"action_replace_sound", {-1.0, RValue(std::string("a.wav"))}, "Trying to replace non-existing resource."},
      {"action_replace_background", {1e9, RValue(std::string("a.png"))}, "Trying to replace non-existing resource."},
  };
  // Each case must give exactly one message, the one listed, and a result of 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // Cleared for each case so that a message from an earlier case cannot pass for this one.
    messages.clear();
    const RValue result = Act(c.action, c.args);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
    EXPECT_EQ(result.real, 0.0);
  }
}

TEST_F(ActionFunctions, TheRelativeOptionIsReadAtEveryCall) {
  // Relative adds to the position, (50, 60) + (10, 20) = (60, 80); the absolute call after it sets
  // (10, 20).
  Act("action_move_to", {10.0, 20.0}, true);
  EXPECT_EQ(self->x, 60);
  EXPECT_EQ(self->y, 80);
  Act("action_move_to", {10.0, 20.0}, false);
  EXPECT_EQ(self->x, 10);
  EXPECT_EQ(self->y, 20);
  Act("action_set_hspeed", {2.0}, true);
  // Two relative writes of 2 starting from 0 give 4, because the option is read at each call and
  // not once.
  Act("action_set_hspeed", {2.0}, true);
  Act("action_set_vspeed", {-1.5}, true);
  EXPECT_EQ(self->hspeed, 4);
  EXPECT_EQ(self->vspeed, -1.5);
  Act("action_set_motion", {90.0, 1.5}, true);
  // Relative motion adds speed 1.5 in direction 90, which points up: vspeed -1.5 - 1.5 = -3.
  EXPECT_DOUBLE_EQ(self->vspeed, -3);
  Act("action_set_gravity", {270.0, 0.5}, false);
  Act("action_set_gravity", {-90.0, 0.25}, true);
  // The relative call adds to both: direction 270 + (-90) = 180 and strength 0.5 + 0.25 = 0.75.
  EXPECT_EQ(self->gravity_direction, 180);
  EXPECT_EQ(self->gravity, 0.75);
  Act("action_set_friction", {0.5}, true);
  Act("action_set_friction", {0.5}, true);
  // 0.5 + 0.5 = 1.
  EXPECT_EQ(self->friction, 1);
  self->path_position = 0.5;
  Act("action_path_position", {0.75}, true);
  // 0.5 + 0.75 = 1.25 is held at 1, and the absolute -2 below is held at 0.
  EXPECT_EQ(self->path_position, 1);
  Act("action_path_position", {-2.0}, false);
  EXPECT_EQ(self->path_position, 0);
}

TEST_F(ActionFunctions, AlarmsAddOnlyToARunningAlarmAndTimeLinesRound) {
  Act("action_set_alarm", {5.0, 2.0}, true);
  // Alarm 2 was not running, so the relative 5 sets it to 5.
  EXPECT_EQ(self->alarm[2], 5);
  Act("action_set_alarm", {2.5, 2.0}, true);
  // The alarm is now running, so the relative 2.5 is added to 5 and reads 7; written outright, 3.5
  // reads 4.
  EXPECT_EQ(self->alarm[2], 7);
  Act("action_set_alarm", {3.5, 2.0}, false);
  EXPECT_EQ(self->alarm[2], 4);
  Act("action_set_alarm", {3.0, 12.0}, false);  // there is no alarm 12
  Act("action_set_timeline", {2.5, 7.6}, false);
  // An index of 2.5 gives 2 and a position of 7.6 gives 8, and the relative 1.4 then takes 8 to 9.
  EXPECT_EQ(self->timeline_index, 2);
  EXPECT_EQ(self->timeline_position, 8);
  Act("action_set_timeline_position", {1.4}, true);
  EXPECT_EQ(self->timeline_position, 9);
}

TEST_F(ActionFunctions, SpritesTransformsAndColours) {
  Act("action_sprite_transform", {1.0, 1.0, 30.0, 3.0});
  // Mirror code 3 flips both of the given scales, 1 and 1, to -1.
  EXPECT_EQ(self->image_xscale, -1);
  EXPECT_EQ(self->image_yscale, -1);
  EXPECT_EQ(self->image_angle, 30);
  Act("action_sprite_transform", {2.0, 3.0, 0.0, 2.0});
  EXPECT_EQ(self->image_xscale, 2);
  // Code 2 flips only the vertical scale, so 2 and 3 become 2 and -3.
  EXPECT_EQ(self->image_yscale, -3);
  Act("action_sprite_color", {255.4, 0.5});
  // The blend rounds 255.4 to 255, and the alpha is kept as given.
  EXPECT_EQ(self->image_blend, 255);
  EXPECT_EQ(self->image_alpha, 0.5);
}

TEST_F(ActionFunctions, ComparisonsOfValuesScoresAndCounts) {
  const auto ifVariable = [&](RValue a, RValue b, double code) {
    return Act("action_if_variable", {std::move(a), std::move(b), code}).real;
  };
  // Code 0 is equal, 1 is less than and 2 is greater than; equality is exact, so 3 against
  // 3.0000001 is false.
  EXPECT_EQ(ifVariable(3.0, 3.0, 0), 1);
  EXPECT_EQ(ifVariable(3.0, 3.0000001, 0), 0);
  EXPECT_EQ(ifVariable(2.0, 3.0, 1), 1);
  EXPECT_EQ(ifVariable(2.0, 3.0, 2), 0);
  // Strings compare character by character: "abd" > "abc", and "ab" < "abc" because a prefix sorts
  // first.
  EXPECT_EQ(ifVariable(std::string("abd"), std::string("abc"), 2), 1);
  EXPECT_EQ(ifVariable(std::string("ab"), std::string("abc"), 1), 1);
  EXPECT_EQ(ifVariable(std::string("\xe9"), std::string("z"), 2), 1);  // character codes, not signed chars
  // Code 3 is none of the comparisons and yields 0.
  EXPECT_EQ(ifVariable(1.0, 1.0, 3), 0);
  Scoreboard().score = 10;
  // A score of 10 against 10 with code 0 (equal) and against 20 with code 1 (less than) are both
  // true.
  EXPECT_EQ(Act("action_if_score", {10.0, 0.0}).real, 1);
  EXPECT_EQ(Act("action_if_score", {20.0, 1.0}).real, 1);
  EXPECT_EQ(Act("action_if_health", {50.0, 2.0}).real, 1);
  EXPECT_EQ(Act("action_if_number", {-1.0, 1.0, 0.0}).real, 1);  // self counts as one
  // action_if returns its argument unchanged, strings included.
  EXPECT_EQ(Act("action_if", {RValue(std::string("x"))}).string, "x");
}

TEST_F(ActionFunctions, ScoresAddRoundedValuesAndCountersHoldTheirRange) {
  Scoreboard().score = 5;
  Act("action_set_score", {2.5}, true);
  // 5 + 2.5 gives 7.
  EXPECT_EQ(Scoreboard().score, 7);
  Act("action_set_score", {1e12}, true);
  // Adding 10^12 to 7 is held at INT32_MAX instead of wrapping.
  EXPECT_EQ(Scoreboard().score, INT32_MAX);
  Act("action_set_life", {3.0});
  Act("action_set_life", {-1.0}, true);
  // Setting 3 and then adding -1 gives 2.
  EXPECT_EQ(Scoreboard().lives, 2);
  Act("action_set_health", {5.0});
  Act("action_set_health", {-10.0}, true);
  // Health is not held at 0: 5 - 10 = -5.
  EXPECT_EQ(Scoreboard().health, -5);
  // There are three show flags, each followed by its caption; 1.0, 0.6 and 1.4 all switch their
  // flag on.
  Act("action_set_caption", {1.0, RValue(std::string("S")), 0.6, RValue(std::string("L")), 1.4, RValue(std::string("H"))});
  EXPECT_TRUE(Scoreboard().showScore);
  EXPECT_TRUE(Scoreboard().showLives);  // rounds to 1
  EXPECT_TRUE(Scoreboard().showHealth);
  EXPECT_EQ(Scoreboard().captionLives, "L");
  // Setting the captions also marks the score as asked for.
  EXPECT_TRUE(Scoreboard().scoreAskedFor);
}

TEST_F(ActionFunctions, TheDiceFallAsTheRandomDrawsSay) {
  // One draw in [0, sides * 1000) per throw, true below 1001; sides of 1 or less draw nothing.
  SetRandomSeed(99);
  // A die with one side draws nothing, so the seed stays 99 and the answer is yes.
  EXPECT_EQ(Act("action_if_dice", {1.0}).real, 1);
  EXPECT_EQ(RandomSeed(), 99u);
  int yes = 0;
  constexpr int kThrows = 20000;
  for (int i = 0; i < kThrows; ++i) {
    const uint32_t before = RandomSeed();
    // Reseeds to the current state and makes the draw the action should make for 2 sides (below
    // 2000, yes under 1001), then reseeds again so the action makes that same draw.
    const bool expected = (SetRandomSeed(before), RandomBelow(2000) < 1001);
    SetRandomSeed(before);
    const bool got = Act("action_if_dice", {2.0}).real == 1;
    ASSERT_EQ(got, expected) << i;
    yes += got;
  }
  // Yes has odds of 1001 in 2000, so about 10010 of the 20000 throws, within 300.
  EXPECT_NEAR(yes, kThrows * 1001 / 2000, 300);
}

TEST_F(ActionFunctions, WebpagesAreRefusedInSecureMode) {
  LoadedGame().secureMode = true;
  Act("action_webpage", {RValue(std::string("http://localhost/"))});
  // Cleared before the assertions so that a failing ASSERT cannot leave secure mode switched on.
  LoadedGame().secureMode = false;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "In secure mode you cannot open webpages.");
}

TEST_F(ActionFunctions, TheActionParticleSystemIsMadeOnFirstUseAndItsSlotsEmptied) {
  // The first particle action creates the action particle system, and type 0 gets a life of 5 to 5
  // steps.
  Act("action_parttype_life", {0.0, 5.0, 5.0});
  Act("action_partemit_create", {2.0, 0.0, 0.0, 10.0, 0.0, 10.0});
  // Emitter 2 bursts 25 particles of type 0.
  Act("action_partemit_burst", {2.0, 0.0, 25.0});
  const std::vector<int32_t> systems = ParticleSystemIds();
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_EQ(ParticleSystem(systems[0])->particles.size(), 25u);
  EXPECT_EQ(ParticleSystem(systems[0])->particles[0].life, 5);
  Act("action_partsyst_create", {-5.0});
  // Creating the system again while one exists gives that system the new depth, -5.
  EXPECT_EQ(ParticleSystem(systems[0])->depth, -5);
  messages.clear();
  Act("action_partemit_burst", {2.0, 0.0, 25.0});
  // Creating the system again emptied the emitter slots, so emitter 2 has to be created anew.
  EXPECT_EQ(messages, std::vector<std::string>{"The particle emitter must first be created."});
  Act("action_partsyst_clear", {});
  EXPECT_TRUE(ParticleSystem(systems[0])->particles.empty());
  Act("action_partsyst_destroy", {});
  // Destroying removes the system itself, not just its particles.
  EXPECT_TRUE(ParticleSystemIds().empty());
}

}  // namespace
