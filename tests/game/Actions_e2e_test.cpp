// Games made of action records, packed with gamepack and played headless: relative motion adding up step by
// step, an action applied to every instance of an object, alarms, score, lives and health with their events,
// the random actions under a fixed seed, instances created moving, saved games, drawing, particles and sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ActionGame.h"
#include "GameRun.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace {

using namespace actions;

// Fixture helpers that play a project, or write a picture or a tone into the test's folder `dir_`;
// the two writers return the bare file name, which the tests put into the project's JSON.
class ActionGames : public GameRunTest {
 protected:
  // Plays the game for `steps` steps; the test fails unless it ends normally.
  GameRunResult PlaySteps(const std::string& project, int steps, const std::vector<std::string>& more = {}) {
    // `--steps` always comes first and the extra options follow it; for example, PlaySteps(p, 1,
    // {"--frames", d}) passes {"--steps", "1", "--frames", d}.
    std::vector<std::string> options = {"--steps", std::to_string(steps)};
    options.insert(options.end(), more.begin(), more.end());
    GameRunResult r = Play(project, options);
    // EXPECT rather than ASSERT, so a failed run still returns its result and the caller's own
    // checks report as well; the error output is shown with the failure.
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  // A square picture of one colour in the test's folder.
  std::string Square(const std::string& name, int size, uint32_t color) {
    // The pixel count is computed in int before the cast, so a size of 32 gives 1024 pixels, all
    // of `color`.
    EXPECT_TRUE(WriteBitmapFile((dir_ / name).string(),
                                CBitmap32(size, size, std::vector<uint32_t>(static_cast<size_t>(size * size), color))));
    return name;
  }
  // Half a second of a quiet tone as 16-bit PCM WAV.
  std::string Tone(const std::string& name) {
    // 22050 / 2 = 11025 samples, which is half a second at 22050 Hz.
    constexpr uint32_t kRate = 22050, kSamples = kRate / 2;
    std::ofstream out(dir_ / name, std::ios::binary);
    // Each helper writes the value's bytes in memory order; WAV fields are little-endian.
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size is 4 ("WAVE") + 24 (fmt chunk with its header) + 8 (data header) + the sample
    // bytes: 36 + 22050 = 22086.
    u32(36 + kSamples * 2);
    out << "WAVEfmt ";
    // Evaluated left to right: fmt size 16, PCM format 1, one channel, the rate, a byte rate of
    // 22050 * 2 = 44100, a block align of 2 and 16 bits per sample.
    u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    out << "data";
    u32(kSamples * 2);
    // A square wave of 25 samples at +800 and 25 at -800, so one period of 50 samples (441 Hz);
    // casting -800 to uint16_t keeps its two's-complement bits, which a signed 16-bit reader reads
    // back as -800.
    for (uint32_t i = 0; i < kSamples; ++i) u16(static_cast<uint16_t>(i % 50 < 25 ? 800 : -800));
    return name;
  }
};

TEST_F(ActionGames, RelativeSpeedsAddUpStepByStep) {
  // Each step adds 0.5 and -1 before the print, while x shows the motion of the steps before: x =
  // 100, then 100.5, then 100.5 + 1 = 101.5. Non-integers print with two decimals.
  const std::string project = Game(
      {Obj("o", {On(kStep, 0, {Rel("action_set_hspeed", {"0.5"}), Rel("action_set_vspeed", {"-1"}),
                               Code(Say("string(hspeed) + ' ' + string(vspeed) + ' ' + string(x)"))})})},
      {Room("r", {At(0, 100, 100)})});
  EXPECT_EQ(Lines(PlaySteps(project, 3).out),
            (std::vector<std::string>{"0.50 -1 100", "1 -2 100.50", "1.50 -3 101.50"}));
}

TEST_F(ActionGames, MoveToRelativeOnAnObjectMovesEachInstanceFromItsOwnPlace) {
  // With target 0 and relative set, the move applies to every instance of object 0, each from its
  // own place: (10,0) becomes (15,7), and so on. The controller (object 1) is not moved and is not
  // listed by `with (mover)`.
  const std::string project =
      Game({Obj("mover", {}),
            Obj("controller", {On(kCreate, 0, {Fn("action_move_to", {"5", "7"}, {.relative = true, .target = 0}),
                                               Code("with (mover) " + Say("string(x) + ' ' + string(y)"))})})},
           {Room("r", {At(0, 10, 0), At(0, 20, 1), At(0, 30, 2), At(1)})});
  EXPECT_EQ(Lines(PlaySteps(project, 1).out), (std::vector<std::string>{"15 7", "25 8", "35 9"}));
}

TEST_F(ActionGames, AlarmsScoreLivesAndHealthRunTheirEventsOnce) {
  const std::string project = Game(
      {Obj("o", {On(kCreate, 0,
                    {Fn("action_set_alarm", {"2", "0"}), Rel("action_set_alarm", {"3", "1"}),
                     Fn("action_set_life", {"2"}), Fn("action_set_health", {"5"}), Fn("action_set_score", {"0"})}),
                 Ev(kAlarm, 0, Say("'alarm 0'")), Ev(kAlarm, 1, Say("'alarm 1'")),
                 On(kStep, 0,
                    {Rel("action_set_score", {"10"}), Rel("action_set_life", {"-1"}), Rel("action_set_health", {"-10"}),
                     Code(Say("string(score) + ' ' + string(lives) + ' ' + string(health)"))}),
                 Ev(kOther, 6, Say("'no more lives'")), Ev(kOther, 9, Say("'no more health'"))})},
      {Room("r", {At(0)})});
  // Trace: in step 1, health goes from 5 to -5 and its event fires inside the set action, before
  // the print. In step 2, alarm 0 (set to 2) fires before the step event, then lives reach 0.
  // Alarm 1 was relative to 0, so 3, and fires in step 3. Going further below zero in steps 3 and
  // 4 raises neither event again.
  EXPECT_EQ(Lines(PlaySteps(project, 4).out),
            (std::vector<std::string>{"no more health", "10 1 -5", "alarm 0", "no more lives", "20 0 -15",
                                      "alarm 1", "30 -1 -25", "40 -2 -35"}));
}

TEST_F(ActionGames, MoveTakesOneOfItsDirectionsOrStops) {
  const std::string show = Say("string(speed) + ' ' + string(direction)");
  // The nine characters are the directions of a 3x3 grid. The middle one stops the instance: speed
  // and direction become 0, even though direction was 90. Position 5 means direction 0, and its
  // relative speed gives 1 + 3 = 4. Positions 0 and 8 are picked from at random: 225 or 45. A
  // five-character string is an error and leaves the defaults.
  const std::string project = Game(
      {Obj("stop", {On(kCreate, 0, {Code("speed = 2; direction = 90;"), Fn("action_move", {"'000010000'", "4"}),
                                    Code(show)})}),
       Obj("right", {On(kCreate, 0, {Code("speed = 1;"), Rel("action_move", {"'000001000'", "3"}), Code(show)})}),
       Obj("diagonal", {On(kCreate, 0, {Fn("action_move", {"'100000001'", "2"}),
                                        Code(Say("string(direction == 225 || direction == 45)"))})}),
       Obj("wrong", {On(kCreate, 0, {Fn("action_move", {"'00001'", "2"}), Code(show)})})},
      {Room("r", {At(0), At(1), At(2), At(3)})});
  const GameRunResult r = PlaySteps(project, 1);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"0 0", "4 0", "1", "0 0"}));
  EXPECT_NE(r.err.find("Wrong argument to action_move()."), std::string::npos) << r.err;
}

TEST_F(ActionGames, WrapBringsAnInstanceLeavingTheRoomInAtTheOtherSide) {
  const std::string project =
      Game({Obj("o",
                {Ev(kCreate, 0, "moved = false;"), On(kStep, 0,
                    {Code("if (!moved) { x = 641; y = -2; hspeed = 1; vspeed = -1; moved = true; }"),
                     Fn("action_wrap", {"0"}), Code(Say("string(x) + ' ' + string(y)")), Fn("action_wrap", {"2"}),
                     Code(Say("string(x) + ' ' + string(y)"))})},
                "\"sprite\":0")},
           {Room("r", {At(0)}, "", "\"width\":640,\"height\":480")},
           "\"sprites\":[{\"name\":\"s\",\"frames\":[\"" + Square("s.bmp", 32, 0xFFFF0000) + "\"]}]");
  // Wrapping works only along the direction of motion and by the room size plus the 32-pixel
  // sprite. x = 641 moving right gives 641 - 640 - 32 = -31. Then y = -2 moving up gives -2 + 480
  // + 32 = 510, and x, now still moving right from -31, stays.
  EXPECT_EQ(Lines(PlaySteps(project, 1).out), (std::vector<std::string>{"-31 -2", "-31 510"}));
}

TEST_F(ActionGames, ComparingAStringWithANumberIsAnErrorThatTakesTheElseBranch) {
  const std::string project = Game(
      {Obj("o", {On(kCreate, 0,
                    {Ask("action_if_variable", {"'abc'", "3", "0"}), Code(Say("'equal'")), kElse,
                     Code(Say("'else'")), Ask("action_if_variable", {"'b'", "'a'", "2"}), kBlockBegin,
                     Code(Say("'larger'")), kBlockEnd, kElse, Code(Say("'not larger'"))})})},
      {Room("r", {At(0)})});
  const GameRunResult r = PlaySteps(project, 1);
  // A string compared with a number with operator 0 logs the error and runs the else branch. 'b'
  // compared with 'a' under operator 2 is true, so the block runs and its else is skipped.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"else", "larger"}));
  EXPECT_NE(r.err.find("Cannot compare arguments."), std::string::npos) << r.err;
}

TEST_F(ActionGames, DiceOverManyThrowsRepeatWithTheSeed) {
  const std::string project =
      Game({Obj("o", {On(kCreate, 0,
                         {Code("n = 0;"), Repeat("20000"), Ask("action_if_dice", {"2"}), Code("n += 1;"),
                          Code(Say("string(n)"))})})},
           {Room("r", {At(0)})});
  const std::filesystem::path game = Pack(project);
  const GameRunResult first = Run(game, {"--steps", "1", "--seed", "3"});
  ASSERT_EQ(first.status, 0) << first.err;
  // stoi reads the number at the start of the output and ignores the line break.
  const int yes = std::stoi(first.out);
  EXPECT_NEAR(yes, 10010, 300);  // 1001 of 2000
  // The same seed must give the same count, and another seed a different one.
  EXPECT_EQ(Run(game, {"--steps", "1", "--seed", "3"}).out, first.out);
  EXPECT_NE(Run(game, {"--steps", "1", "--seed", "4"}).out, first.out);
}

TEST_F(ActionGames, AnInstanceCreatedMovingSeesItsMotionInItsCreateEvent) {
  const std::string project = Game(
      {Obj("maker", {On(kCreate, 0, {Rel("action_create_object_motion", {"1", "10", "20", "4", "90"})})}),
       Obj("made", {Ev(kCreate, 0, Say("string(speed) + ' ' + string(direction) + ' ' + string(x) + ' ' + string(y)"))})},
      {Room("r", {At(0, 100, 100)})});
  EXPECT_EQ(Lines(PlaySteps(project, 1).out), (std::vector<std::string>{"4 90 110 120"}));
}

TEST_F(ActionGames, AGameSavedAndLoadedThroughActions) {
  // Saved in the create event with x = 5; the first step moves away and loads, the later steps run on from the
  // saved state (the marker file is no part of it).
  const std::string project = Game(
      {Obj("o", {On(kCreate, 0, {Code("x = 5;"), Fn("action_save_game", {"'game.sav'"})}),
                 On(kStep, 0,
                    {Code("if (file_exists('loaded')) " + Say("string(x)") +
                          " else { x = 77; file_text_close(file_text_open_write('loaded')); }"),
                     Ask("action_if_variable", {"x", "77", "0"}), Fn("action_load_game", {"'game.sav'"})})})},
      {Room("r", {At(0)})});
  // Step 1 finds no marker, sets x to 77 and writes the marker; the test then passes and the load
  // brings x back to 5. Steps 2 and 3 print 5, and since x is not 77 they do not load again.
  EXPECT_EQ(Lines(PlaySteps(project, 3).out), (std::vector<std::string>{"5", "5"}));
}

TEST_F(ActionGames, DrawingActionsReachThePixels) {
  const std::string project = Game(
      {Obj("o", {On(kDraw, 0,
                    {Fn("action_color", {"c_red"}), Rel("action_draw_rectangle", {"0", "0", "9", "9", "1"}),
                     Fn("action_draw_gradient_vert", {"50", "0", "59", "19", "c_blue", "c_blue"}),
                     Fn("action_set_health", {"100"}), Fn("action_draw_health", {"0", "30", "39", "39", "1", "0"}),
                     Fn("action_color", {"c_white"}), Fn("action_draw_rectangle", {"0", "50", "9", "59", "0"}),
                     Rel("action_draw_text", {"'MMMM'", "0", "62"}), Fn("action_set_score", {"12345"}),
                     Fn("action_draw_score", {"0", "80", "'S'"})})})},
      {Room("r", {At(0, 20, 0)}, "", "\"width\":80,\"height\":100,\"backgroundColor\":0")});
  // The second option pair writes each frame as a PNG into the frames folder.
  PlaySteps(project, 1, {"--frames", (dir_ / "frames").string()});
  const std::unique_ptr<CBitmap32> frame = LoadPictureFile((dir_ / "frames" / "frame_000001.png").string());
  ASSERT_NE(frame, nullptr);
  // Alpha is forced to full so that only the colour channels are compared.
  const auto at = [&](int x, int y) { return frame->Pixel(x, y) | 0xFF000000u; };
  // With the relative flag the rectangle sits at x 20 to 29. As the checks show, a last argument
  // of 1 fills it, while the white one with 0 at 0..9, 50..59 is only an outline.
  EXPECT_EQ(at(25, 5), 0xFFFF0000u);   // the rectangle at the instance's place
  EXPECT_EQ(at(5, 5), 0xFF000000u);
  EXPECT_EQ(at(55, 10), 0xFF0000FFu);  // the gradient
  EXPECT_EQ(at(20, 35), 0xFF00FF00u);  // full health: all green
  EXPECT_EQ(at(0, 55), 0xFFFFFFFFu);   // an outline
  EXPECT_EQ(at(5, 55), 0xFF000000u);
  // Text at the instance's place, and the score after its caption.
  const auto lit = [&](int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += at(x, y) != 0xFF000000u;
    return count;
  };
  // Lit pixels are counted instead of matching exact glyph shapes: the relative text starts at x
  // 20, so nothing is lit left of it.
  EXPECT_GT(lit(20, 62, 80, 78), 20);
  EXPECT_EQ(lit(0, 62, 20, 78), 0);
  EXPECT_GT(lit(30, 80, 80, 96), 20);  // the digits after the caption
}

TEST_F(ActionGames, ParticleActionsMakeParticles) {
  // A life of 10 steps keeps every particle alive through the two steps. The burst counts 30
  // straight away, and the stream's 2 arrive only after step 1 prints, so step 2 sees 32.
  const std::string project = Game(
      {Obj("o", {On(kCreate, 0,
                    {Fn("action_partsyst_create", {"0"}),
                     Fn("action_parttype_create", {"0", "pt_shape_pixel", "-1", "1", "1", "0"}),
                     Fn("action_parttype_life", {"0", "10", "10"}),
                     Fn("action_partemit_create", {"1", "ps_shape_rectangle", "0", "50", "0", "50"}),
                     Fn("action_partemit_burst", {"1", "0", "30"}), Code(Say("string(part_particles_count(0))")),
                     Fn("action_partemit_stream", {"1", "0", "2"})}),
                 Ev(kStep, 0, Say("string(part_particles_count(0))"))})},
      {Room("r", {At(0)})});
  // The stream adds its particles at the end of each step.
  EXPECT_EQ(Lines(PlaySteps(project, 2).out), (std::vector<std::string>{"30", "30", "32"}));
}

TEST_F(ActionGames, SoundActionsPlayAndStop) {
  const std::string project = Game(
      {Obj("o", {On(kCreate, 0,
                    {Fn("action_sound", {"0", "1"}), Ask("action_if_sound", {"0"}), Code(Say("'playing'")),
                     Fn("action_end_sound", {"0"}), Ask("action_if_sound", {"0"}), Code(Say("'still'")), kElse,
                     Code(Say("'stopped'")), Fn("action_sound", {"1", "0"})})})},
      {Room("r", {At(0)})}, "\"sounds\":[{\"name\":\"tone\",\"file\":\"" + Tone("tone.wav") + "\"}]");
  const GameRunResult r = PlaySteps(project, 1);
  // Ending sound 0 makes the second check false, so the else branch runs. Playing sound index 1,
  // which the project does not have, only logs an error.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"playing", "stopped"}));
  EXPECT_NE(r.err.find("Trying to play non-existing sound."), std::string::npos) << r.err;
}

// The input script answers the question (yes, then the default No) and closes the message.
TEST_F(ActionGames, QuestionsAndMessagesAreAnsweredFromTheInputScript) {
  const std::string ask = Ask("action_if_question", {"'Again?'"});
  const std::string project = Game(
      {Obj("o", {On(kCreate, 0,
                    {ask, Code(Say("'yes'")), kElse, Code(Say("'no'")), Fn("action_message", {"'Hello#there'"}), ask,
                     Code(Say("'yes'")), kElse, Code(Say("'no'"))})})},
      {Room("r", {At(0)})});
  // The answer line is bound to step 0 and answers only the first question, and 20 steps give the
  // message and the second question their frames. The `#` in the message is logged as an escaped
  // line break.
  const GameRunResult r = PlaySteps(project, 20, {"--input", WriteFile("input.txt", "0 answer yes\n").string()});
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"yes", "no"}));
  EXPECT_NE(r.err.find("[message] Hello\\nthere"), std::string::npos) << r.err;
}

// A sprite replaced from a strip keeps its origin; a missing file changes nothing.
TEST_F(ActionGames, ReplacingASpriteKeepsItsOrigin) {
  EXPECT_TRUE(WriteBitmapFile((dir_ / "strip.bmp").string(),
                              CBitmap32(64, 8, std::vector<uint32_t>(64 * 8, 0xFF00FF00))));
  const std::string show = Say(
      "string(sprite_get_number(0)) + ' ' + string(sprite_get_width(0)) + ' ' + string(sprite_get_xoffset(0))");
  const std::string project = Game(
      {Obj("o", {On(kCreate, 0,
                    {Fn("action_replace_sprite", {"0", "'missing.bmp'", "4"}), Code(show),
                     Fn("action_replace_sprite", {"0", "'strip.bmp'", "4"}), Code(show)})})},
      {Room("r", {At(0)})},
      "\"sprites\":[{\"name\":\"s\",\"frames\":[\"" + Square("s.bmp", 32, 0xFFFF0000) + "\"],\"xOrigin\":5}]");
  const GameRunResult r = PlaySteps(project, 1);
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"1 32 5", "4 16 5"}));
  EXPECT_NE(r.err.find("File does not exist."), std::string::npos) << r.err;
}

}  // namespace
