// Games that speak to the player, played headless: questions, messages, text and number input and menus
// answered by the input script (answer lines, keys, characters) or left to their defaults; the message and
// high-score forms drawn over the game window in the frames while no step runs; the high-score list kept in
// the registry store, read back by a reader of the stored form of its own, and kept for the next run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameRun.h"
#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGameId = 4711;  // the id Game() gives

class Dialogs : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    environment_ = {{"XDG_CONFIG_HOME", (dir_ / "config").string()}};
  }

  // A game whose one instance runs `code` in its create event, then says the step number each step.
  static std::string OneRoom(const std::string& code, const std::string& step = "") {
    return Game({Obj("o", {Ev(kCreate, 0, code), Ev(kStep, 0, step)})},
                {Room("r", {At(0)}, "", "\"width\":320,\"height\":240,\"backgroundColor\":65280")});
  }

  GameRunResult PlayScript(const std::string& project, const std::string& script, std::vector<std::string> options) {
    options.insert(options.end(), {"--input", WriteFile("input.txt", script).string()});
    return Play(project, options);
  }

  std::unique_ptr<CBitmap32> Frame(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", n);
    return LoadPictureFile((dir_ / "frames" / name).string());
  }

  // The stored values of the high-score key, read from the store's file as a registry export.
  std::map<std::string, std::string> StoredScores() {
    const fs::path file = dir_ / "config/runner/registry/HKEY_CURRENT_USER/software/parvane/scores" /
                          std::to_string(kGameId) / "@values";
    std::ifstream in(file);
    std::map<std::string, std::string> values;
    std::string line;
    while (std::getline(in, line)) {
      const size_t eq = line.find("\"=\"");
      if (line.size() < 5 || line.front() != '"' || eq == std::string::npos) continue;
      values[line.substr(1, eq - 1)] = line.substr(eq + 3, line.size() - eq - 4);
    }
    return values;
  }
};

// The stored form read back independently: letter pairs A-P, each value less its position and the game id.
struct RDecoded {
  std::string name;
  int32_t score = 0;
};
RDecoded DecodeStored(const std::string& letters, int gameId) {
  std::vector<int> v;
  for (size_t i = 0; i + 1 < letters.size(); i += 2) {
    const int k = static_cast<int>(v.size()) + 1;
    v.push_back((((letters[i] - 'A') * 16 + (letters[i + 1] - 'A') - k - gameId) % 256 + 256) % 256);
  }
  RDecoded d;
  if (v.size() < 16) return d;
  d.score = static_cast<int32_t>(static_cast<uint32_t>(v[0]) | static_cast<uint32_t>(v[1]) << 8 |
                                 static_cast<uint32_t>(v[2]) << 16 | static_cast<uint32_t>(v[3]) << 24);
  for (size_t i = 16; i < v.size(); ++i) d.name += static_cast<char>(v[i]);
  return d;
}

TEST_F(Dialogs, QuestionsAndMessagesTakeScriptedAnswersKeysAndDefaults) {
  const struct {
    const char* code;
    const char* script;
    const char* said;
  } cases[] = {
      {"show_question('Quit?')", "0 answer yes\n", "1"},
      {"show_question('Quit?')", "0 answer no\n", "0"},
      {"show_question('Quit?')", "2 key vk_enter\n", "1"},
      {"show_question('Quit?')", "2 key vk_escape\n", "0"},
      // The plain caption Yes has no shortcut: y does nothing, the Escape after it answers.
      {"show_question('Quit?')", "1 char y\n2 key vk_escape\n", "0"},
      {"show_question('Quit?')", "", "0"},
      {"show_message_ext('Pick', '&Yes', '', '&No')", "1 char n\n", "3"},
      {"show_message_ext('Pick', '&Yes', '', '&No')", "1 key-down vk_alt\n1 key y\n", "1"},
      {"show_message_ext('Pick', 'One', 'Two', 'Three')", "0 answer Two\n", "2"},
      {"get_integer('How many?', 7.6)", "0 answer abc\n", "8"},
      {"get_integer('How many?', 7.6)", "0 answer  -12 \n", "-12"},
      // The default is selected: what is typed replaces it.
      {"get_integer('How many?', 7.6)", "1 text 42\n1 key vk_enter\n", "42"},
      {"get_integer('How many?', 7.6)", "1 key vk_backspace\n1 text 4x\n1 key vk_escape\n", "8"},
      {"get_string('Name?', 'def')", "", "def"},
      {"get_string('Name?', 'def')", "0 answer Zoe Q\n", "Zoe Q"},
      {"show_menu('Open|-|Save|Quit', -1)", "0 answer Save\n", "1"},
      {"show_menu('Open|-|Save|Quit', -1)", "0 answer 2\n", "2"},
      {"show_menu('Open|-|Save|Quit', -1)", "", "-1"},
      {"show_menu_pos(10, 10, 'Open|-|Save|Quit', 'none')", "0 answer Print\n", "none"},
      {"show_menu('', 5)", "0 answer 0\n", "5"},
      {"get_color(255)", "0 answer $FF00\n", "65280"},
      {"get_color(255)", "", "-1"},
      // Chosen paths come back whole, written as games write them.
      {"get_open_filename('Text|*.txt', 'a.txt')", "0 answer /tmp/x/../a.txt\n", "\\tmp\\a.txt"},
      {"get_save_filename('Text|*.txt', 'a.txt')", "", ""},
      {"get_directory('')", "0 answer /tmp\n", "\\tmp"},
      {"get_directory_alt('Pick', '')", "", ""},
  };
  for (const auto& c : cases) {
    // The script keeps going to step 4, so that the form waits for its keys.
    const GameRunResult r =
        PlayScript(OneRoom("show_debug_message(string(" + std::string(c.code) + "));"),
                   std::string(c.script) + "4 key vk_shift\n", {"--steps", "4"});
    ASSERT_EQ(r.status, 0) << c.code << " / " << c.script << r.err;
    ASSERT_FALSE(Lines(r.out).empty()) << c.code;
    EXPECT_EQ(Lines(r.out)[0], c.said) << c.code << " / " << c.script;
  }
}

TEST_F(Dialogs, MessagesGoToStandardErrorAndTheGameSeesNoKeyOfTheDialog) {
  // The form takes frames 1 and 2 without a step (the Escape of frame 1 arrives in the second); that Escape
  // never reaches the game, which would end on it, and no step sees it held.
  const GameRunResult r = PlayScript(
      OneRoom("show_message('Level 2#starts \\#now'); show_debug_message(string(keyboard_lastkey));",
              "show_debug_message('step ' + string(keyboard_check(vk_escape)));"),
      "1 key-down vk_escape\n3 key-up vk_escape\n5 key vk_shift\n", {"--steps", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"0", "step 0", "step 0", "step 0"}));
  EXPECT_NE(r.err.find("[message] Level 2\\nstarts #now\n"), std::string::npos) << r.err;
}

TEST_F(Dialogs, FormsAreDrawnOverTheGameWindowWhileTheyWait) {
  // The second step asks, over the room drawn by the first (green): frames 2 to 4 show the message form,
  // closed by its letter; frames 5 to 7 the high-score form, whose new place takes the typed name.
  const GameRunResult r = PlayScript(
      OneRoom("n = 0;", "n += 1; if (n == 2) { show_message_ext('Save the game before you go?', '&Yes', '&Cancel', '&No');"
                        "highscore_clear(); highscore_add('Bea', 300); highscore_show(500); }"),
      "3 mouse-move 160 160\n4 char y\n5 text Ann\n7 key vk_enter\n", {"--steps", "9", "--frames", (dir_ / "frames").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::unique_ptr<CBitmap32> before = Frame(1), message = Frame(3), scores = Frame(6);
  ASSERT_TRUE(before && message && scores);
  EXPECT_EQ(before->Pixel(160, 120), 0xFF00FF00u);
  // The message form centred in the window, the room around it.
  EXPECT_EQ(message->Pixel(5, 5), 0xFF00FF00u);
  EXPECT_NE(message->Pixel(160, 120), 0xFF00FF00u);
  EXPECT_NE(message->Pixel(40, 120), 0xFF00FF00u);
  // The high-score form, larger than the window, covers it in its cream back colour.
  EXPECT_EQ(scores->Pixel(300, 200), 0xFFFFFBF0u);
  std::map<std::string, std::string> stored = StoredScores();
  EXPECT_EQ(stored.size(), 10u);
  EXPECT_EQ(DecodeStored(stored["Rank1"], kGameId).name, "Ann");
}

// An image of one colour for a project: width x height pixels 0xAARRGGBB.
std::string Solid(int width, int height, uint32_t color) {
  std::string pixels;
  for (int i = 0; i < width * height; ++i) pixels += (i ? "," : "") + std::to_string(color);
  return "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + ",\"pixels\":[" + pixels +
         "]}";
}

TEST_F(Dialogs, TheMessageFormTakesTheGamesBackgroundAndButtonPictures) {
  // A 200 x 100 form centred in the 320 x 240 window at (60, 70): the blue background stretched over it, the
  // red button 2 (40 x 20) at (80, 64) of it.
  const std::string project = Game(
      {Obj("o", {Ev(kCreate, 0, "n = 0;"),
                 Ev(kStep, 0, "n += 1; if (n == 2) { message_background(0); message_button(0); message_size(200, 100);"
                              "message_text_font('', -1, -1, 5); show_message(''); }")})},
      {Room("r", {At(0)}, "", "\"width\":320,\"height\":240,\"backgroundColor\":65280")},
      "\"backgrounds\":[{\"name\":\"back\",\"image\":" + Solid(2, 2, 0xFF0000FF) +
          "}],\"sprites\":[{\"name\":\"button\",\"transparent\":false,\"frames\":[" + Solid(40, 20, 0xFFFF0000) + "]}]");
  const GameRunResult r =
      PlayScript(project, "3 key vk_enter\n4 key vk_shift\n", {"--steps", "4", "--frames", (dir_ / "frames").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::unique_ptr<CBitmap32> f = Frame(2);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Pixel(59, 80), 0xFF00FF00u);
  EXPECT_EQ(f->Pixel(70, 80), 0xFF0000FFu);
  EXPECT_EQ(f->Pixel(259, 169), 0xFF0000FFu);
  EXPECT_EQ(f->Pixel(260, 169), 0xFF00FF00u);
  EXPECT_EQ(f->Pixel(141, 135), 0xFFFF0000u);
}

TEST_F(Dialogs, AMissingHighscoreBackgroundShowsNone) {
  // The form (360 x 400) is larger than the 320 x 240 window: what the window shows is its middle, from
  // frame 2. A missing background leaves the back colour.
  const struct {
    const char* show;
    uint32_t corner;
  } cases[] = {
      {"highscore_set_background(7); highscore_show(0);", 0xFFFFFBF0},
  };
  for (const auto& c : cases) {
    const std::string project =
        Game({Obj("o", {Ev(kCreate, 0, "n = 0;"), Ev(kStep, 0, "n += 1; if (n == 2) {" + std::string(c.show) + "}")})},
             {Room("r", {At(0)}, "", "\"width\":320,\"height\":240,\"backgroundColor\":65280")},
             "\"backgrounds\":[{\"name\":\"back\",\"image\":" + Solid(2, 2, 0xFF0000FF) + "}]");
    const GameRunResult r = PlayScript(project, "2 key vk_escape\n6 key vk_shift\n",
                                       {"--steps", "6", "--frames", (dir_ / "frames").string()});
    ASSERT_EQ(r.status, 0) << c.show << r.err;
    const std::unique_ptr<CBitmap32> form = Frame(2);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Pixel(5, 5), c.corner) << c.show;
  }
}

TEST_F(Dialogs, DrawHighscoreDrawsTheNamesAtTheLeftAndTheScoresAtTheRight) {
  // Rows of 20 pixels from y 10: names from x 10, scores ending at x 300.
  const std::string project =
      Game({Obj("o", {Ev(kCreate, 0, "highscore_clear(); highscore_add('WWWW', 88888);"),
                      Ev(kDraw, 0, "draw_set_color(c_black); draw_highscore(10, 10, 300, 210);")})},
           {Room("r", {At(0)}, "", "\"width\":320,\"height\":240,\"backgroundColor\":16777215")});
  const GameRunResult r = Play(project, {"--steps", "1", "--frames", (dir_ / "frames").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::unique_ptr<CBitmap32> f = Frame(1);
  ASSERT_NE(f, nullptr);
  auto inked = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (f->Pixel(x, y) != 0xFFFFFFFFu) return true;
    return false;
  };
  EXPECT_FALSE(inked(0, 0, 320, 10));
  EXPECT_TRUE(inked(10, 10, 40, 30));     // WWWW
  EXPECT_TRUE(inked(260, 10, 300, 30));   // 88888
  EXPECT_FALSE(inked(300, 0, 320, 240));  // nothing right of x2
  EXPECT_TRUE(inked(290, 190, 300, 210));  // place 10's 0
  EXPECT_FALSE(inked(0, 0, 10, 240));
}

TEST_F(Dialogs, HighScoresKeepTheirOrderAndOutliveTheRun) {
  // An empty list: highscore_show(0) adds nothing; 100 goes to place 1 with the typed name; an equal score
  // goes below; a score below place 10 is not added.
  const std::string code =
      "highscore_clear(); highscore_show(0);"
      "show_debug_message(highscore_name(1) + ' ' + string(highscore_value(1)));"
      "highscore_show(100);"
      "highscore_add('Cy', 50); highscore_add('Di', 100); highscore_add('Ed', 50);"
      "var i; for (i = 0; i < 8; i += 1) highscore_add('x', 10);"
      "highscore_add('low', 5); highscore_add('Fay', -7);"
      "for (i = 0; i <= 11; i += 1) show_debug_message(highscore_name(i) + ' ' + string(highscore_value(i)));";
  const GameRunResult r = PlayScript(OneRoom(code), "0 answer ok\n0 answer Ann\n", {"--steps", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> expected = {
      "<nobody> 0", "<nobody> 0", "Ann 100", "Di 100", "Cy 50", "Ed 50", "x 10", "x 10",
      "x 10",       "x 10",       "x 10",    "x 10",  "<nobody> 0"};
  EXPECT_EQ(Lines(r.out), expected);

  // The stored values, read by a reader of our own.
  std::map<std::string, std::string> stored = StoredScores();
  ASSERT_EQ(stored.size(), 10u);
  for (int place = 1; place <= 10; ++place) {
    const RDecoded d = DecodeStored(stored["Rank" + std::to_string(place)], kGameId);
    EXPECT_EQ(d.name + " " + std::to_string(d.score), expected[place + 1]) << place;
  }

  // A second run sees the list; a long name and a negative score come back unchanged.
  const std::string name(300, 'n');
  const GameRunResult again = Play(
      OneRoom("show_debug_message(highscore_name(2) + string(highscore_value(10)));"
              "highscore_clear(); highscore_add('" + name + "', -5); highscore_add('z', -6);"
              "show_debug_message(highscore_name(1) + ' ' + string(highscore_value(1)) + ' ' +"
              "string(highscore_value(2)) + highscore_name(3));"),
      {"--steps", "1"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Lines(again.out), (std::vector<std::string>{"Di10", "<nobody> 0 0<nobody>"}));
}

TEST_F(Dialogs, AddCurrentAsksOnlyForAScoreAboveTheLastPlace) {
  const GameRunResult r = PlayScript(
      OneRoom("highscore_clear(); highscore_set_strings('Best', '-', 'Esc'); highscore_clear();"
              "score = 0; highscore_add_current(); show_debug_message(highscore_name(1));"
              "score = 20; highscore_add_current(); show_debug_message(highscore_name(1) + string(highscore_value(1)));"),
      "0 answer Gus\n", {"--steps", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"-", "Gus20"}));
  EXPECT_NE(r.err.find("[message] You reached a place in the highscore table.\\nPlease provide your name."),
            std::string::npos);
}

TEST_F(Dialogs, BadInputGetsItsMessageOrResultNeverACrash) {
  const GameRunResult r = PlayScript(
      OneRoom("var s, i; show_debug_message(string(show_menu(string_repeat('item|-|', 100000), -1)));"
              "s = 'word '; for (i = 0; i < 18; i += 1) s += s;"
              "message_size(100000000, -3); message_position(-100000000, 100000000); message_alpha(-2);"
              "message_text_font('', 100000, -1, 9); message_caption(1, s);"
              "show_debug_message(string(show_message_ext(s, '&A', '&B', '&C')));"
              "message_background(99); message_button(-1); highscore_set_background(1000);"
              "highscore_set_font('', -100, 7); show_debug_message(string(string_length(get_string(s, s))));"
              "highscore_show(1); show_debug_message(highscore_name(1));"),
      "0 answer 99999\n1 char b\n2 key vk_enter\n3 text Vi\n3 key vk_enter\n5 key vk_shift\n",
      {"--steps", "5", "--frames", (dir_ / "frames").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"99999", "2", "1310720", "Vi"}));
  EXPECT_NE(r.err.find("Trying to set a non-existing message background"), std::string::npos);
  EXPECT_NE(r.err.find("Trying to set a non-existing message button"), std::string::npos);
}

}  // namespace
