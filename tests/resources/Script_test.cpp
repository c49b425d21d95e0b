#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "Project_Text.h"
#include "resources/ScriptPack.h"
#include "resources/TimeLine_Main.h"
#include "script/Code_Error.h"
#include "startup/Runner_Init.h"
#include "support/GameFixture.h"

namespace {

class ScriptSection : public ::testing::Test {
 protected:
  void SetUp() override { InitializeProgram(std::nullopt); }
};

TEST_F(ScriptSection, TextIsKeptScrambledAndGivenBackExactly) {
  const std::string text = "// first\r\nx = 1;\r\n\treturn x;";
  ASSERT_TRUE(LoadScripts({std::nullopt, {{"s", text}}, {{"empty", ""}}}));
  const CScript* script = GetScript(1);
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->ScriptText(), text);
  EXPECT_EQ(script->ScriptText(), text);  // every time it is asked for
  const std::vector<uint8_t>& block = script->TextBlock();
  EXPECT_EQ(std::string(block.begin() + 4, block.end()).find("return"), std::string::npos);
  EXPECT_EQ(GetScript(2)->ScriptText(), "");
  EXPECT_EQ(ScriptName(0), "<undefined>");
  EXPECT_EQ(FindScript("empty"), 2);
  EXPECT_EQ(FindScript("Empty"), -1);
}

TEST_F(ScriptSection, TextsScrambledWithAnotherSeedAreStillRead) {
  // Texts that use many keywords and names: a table that reads them otherwise does not compile them. (A
  // table that only exchanges two kinds of blank, a line feed for a tab, would compile them as well and leave
  // the choice open.)
  const ScriptSlots scripts = {
      {{"a", "var i, total;\rtotal = 0;\rfor (i = 0; i < 10; i += 1)\t{ total += i; }\rreturn total;"}},
      {{"b", "if (argument0 > 2) return string_length(\"ab\") * argument1; else return max(argument0, 1);"}},
      {{"c", ""}}};
  for (int32_t seed : {777, -1, -3, 248}) {
    SCOPED_TRACE(seed);
    ASSERT_TRUE(LoadScripts(scripts, seed));
    EXPECT_EQ(GetScript(0)->ScriptText(), scripts[0]->second);
    EXPECT_EQ(GetScript(1)->ScriptText(), scripts[1]->second);
    EXPECT_EQ(GetScript(2)->ScriptText(), "");
  }
}

TEST_F(ScriptSection, EveryTableHasASeed) {
  // The table worked out from its parameters is the one its seed builds, for every kind of period of a.
  for (int a : {0, 1, 2, 5, 6, 127, 128, 200, 253})
    for (int b : {0, 1, 127, 253}) {
      SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
      EXPECT_EQ(ReverseTableFor(a, b), BuildScrambleTables(SeedForTableParameters(a, b)).reverse);
    }
}

TEST_F(ScriptSection, AShortTextWithAFreeNameReadsAsTheLikeliestCode) {
  // Several tables read this as code that compiles (x as another letter, 1 as another digit); x is a name the
  // language knows and 1 a common digit.
  CStream section = ::ScriptSection({{{"s", "x = 1;"}}}, 4242);
  ASSERT_TRUE(ReadScriptSection(section));
  EXPECT_EQ(GetScript(0)->ScriptText(), "x = 1;");
}

// Seeds as authors' games carry them, drawn from a fixed generator so that a failure can be repeated.
std::vector<int32_t> RandomSeeds(int count) {
  std::mt19937 generator(20261213);
  std::uniform_int_distribution<int32_t> seeds(-64000, 1000000);
  std::vector<int32_t> result;
  for (int i = 0; i < count; ++i) result.push_back(seeds(generator));
  return result;
}

// Writes the scripts under a hundred random seeds and reads each game back; every text must come back exactly.
void ExpectReadUnderAnySeed(const ScriptSlots& scripts) {
  for (int32_t seed : RandomSeeds(100)) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CStream section = ::ScriptSection(scripts, seed);
    ASSERT_TRUE(ReadScriptSection(section));
    for (size_t i = 0; i < scripts.size(); ++i) {
      if (scripts[i]) {
        ASSERT_EQ(GetScript(static_cast<int32_t>(i))->ScriptText(), scripts[i]->second);
      }
    }
  }
}

TEST_F(ScriptSection, OneShortScriptUnderAnySeed) {
  // Texts that the language tells apart from their neighbours: every character is part of a name it knows.
  ExpectReadUnderAnySeed({{{"s", "instance_destroy();"}}});
  ExpectReadUnderAnySeed({{{"s", "direction = point_direction(x, y, mouse_x, mouse_y);\r\n"}}});
}

TEST_F(ScriptSection, ManyScriptsUnderAnySeed) {
  constexpr const char* kTemplates[] = {
      "return argument0 + %d;",
      "// keep the speed below the limit\r\nif (speed > %d)\r\n{\r\n\tspeed = %d;\r\n}\r\n",
      "var i, total;\r\ntotal = 0;\r\nfor (i = 0; i < %d; i += 1) total += argument0;\r\nreturn total;",
      "show_debug_message(\"level \" + string(%d));",
      "direction = point_direction(x, y, mouse_x, mouse_y) + %d;",
  };
  // Numbers as code uses them most: which of two digits a text holds is told only by how common each is.
  constexpr int kNumbers[] = {0, 1, 2, 10, 100, 20, 5, 50};
  ScriptSlots scripts;
  for (int i = 0; i < 40; ++i) {
    char text[256];
    const int n = kNumbers[i % 8];
    std::snprintf(text, sizeof text, kTemplates[i % 5], n, n);
    scripts.push_back({{"scr_" + std::to_string(i), text}});
  }
  scripts.insert(scripts.begin() + 7, std::nullopt);
  scripts.push_back({{"scr_empty", ""}});
  ExpectReadUnderAnySeed(scripts);
}

class ScriptSeedsInGames : public GameFixture {};

TEST_F(ScriptSeedsInGames, AScriptThatDoesNotCompileIsReadAndReportedAsACompileError) {
  const ScriptSlots scripts = {
      {{"scr_move",
        "if (point_distance(x, y, mouse_x, mouse_y) > speed)\r\n{\r\n\tdirection = point_direction(x, y, "
        "mouse_x, mouse_y);\r\n}\r\nelse\r\n\tspeed = 0;\r\n"}},
      {{"scr_bad", "if (x > { y = 0; }"}},
      {{"scr_sum", "return argument0 + argument1;"}},
  };
  ExpectReadUnderAnySeed(scripts);
  for (int32_t seed : RandomSeeds(10)) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    CurrentErrorState() = ErrorState();
    messages.clear();
    CStream section = ::ScriptSection(scripts, seed);
    ASSERT_TRUE(ReadScriptSection(section));
    EXPECT_FALSE(CompileScripts());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("COMPILATION ERROR in Script: scr_bad\r")) << messages[0];
  }
}

TEST_F(ScriptSection, DamagedRecordsFailTheSection) {
  CStream wrongVersion;
  wrongVersion.WriteInteger(1);
  wrongVersion.WriteBoolean(true);
  wrongVersion.WriteString("s");
  wrongVersion.WriteInteger(401);
  wrongVersion.SetPosition(0);
  EXPECT_FALSE(ReadScriptSection(wrongVersion));
  // A block that holds no String under any table.
  CStream noText;
  noText.WriteInteger(1);
  noText.WriteBoolean(true);
  noText.WriteString("s");
  noText.WriteInteger(CScript::kVersion);
  const uint8_t bytes[] = {1, 2, 3};
  noText.WriteCompressedBlock(bytes);
  noText.SetPosition(0);
  EXPECT_FALSE(ReadScriptSection(noText));
  EXPECT_EQ(Scripts().Count(), 0);
}

// A game of many scripts is read whole under its own seed (bench_ScriptSeeds times games of this size).
TEST_F(ScriptSection, RecoveryOfAGameWithManyScripts) {
  ScriptSlots scripts;
  for (int i = 0; i < 300; ++i)
    scripts.push_back({{"s" + std::to_string(i), "return argument0 + " + std::to_string(i) + ";"}});
  ASSERT_TRUE(LoadScripts(scripts, 4242));
  for (int i : {0, 150, 299}) EXPECT_EQ(GetScript(i)->ScriptText(), "return argument0 + " + std::to_string(i) + ";");
}

TEST_F(ScriptSection, ProjectScriptsAndTimeLinesAreWrittenAsTheReadersExpect) {
  const gamepack::GameProject project = LoadProjectText(R"({
    "scriptSeed": 3001,
    "scripts": [null, {"name": "scr_twice", "text": "var v;\r\nv = argument0 * 2;\r\nreturn v + max(1, 2);"}],
    "timeLines": [{"name": "tl_go", "moments": [{"time": 5, "actions": [{"code": "x = 1;"}]},
                                                {"time": 9}]}]
  })");
  CStream scripts;
  gamepack::WriteSlotList(scripts, project.scripts, gamepack::WriteScriptRecord);
  scripts.SetPosition(0);
  ASSERT_TRUE(ReadScriptSection(scripts));
  EXPECT_EQ(GetScript(1)->ScriptText(), "var v;\r\nv = argument0 * 2;\r\nreturn v + max(1, 2);");
  EXPECT_EQ(ScriptName(1), "scr_twice");
  CStream timeLines;
  gamepack::WriteSlotList(timeLines, project.timeLines, gamepack::WriteTimeLineRecord);
  timeLines.SetPosition(0);
  ASSERT_TRUE(ReadTimeLineSection(timeLines));
  const CTimeLine* line = GetTimeLine(FindTimeLine("tl_go"));
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->MomentCount(), 2);
  EXPECT_EQ(line->MomentTime(1), 9);
  EXPECT_EQ(line->MomentEvent(0)->Count(), 1);
  EXPECT_EQ(line->MomentEvent(1)->Count(), 0);
  TimeLines().Clear();
}

}  // namespace
