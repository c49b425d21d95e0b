/*
 * Checks the constant table: a sample of built-in values, names defined one at a time through
 * DefineConstant, and the game's own constants, defined in order from its settings. Defined
 * constants join the table that compiled code reads, so a later definition can use an earlier one
 * and code run afterwards sees them.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "BuiltinCall.h"
#include "LanguageFixture.h"

namespace {

TEST(BuiltinConstants, SpotChecksAcrossTheTable) {
  const std::pair<const char*, double> cases[] = {
      {"self", -1},        {"local", -7},          {"pi", std::numbers::pi}, {"c_orange", 4235519},
      {"c_silver", 12632256}, {"bm_src_alpha_sat", 11}, {"se_equalizer", 64}, {"vk_f12", 123},
      {"vk_numpad9", 105}, {"ev_joystick2_button8", 43}, {"ev_user15", 25}, {"ev_close_button", 30},
      {"cr_arrow", -2},    {"cr_arrrow", -2},      {"cr_size_all", -22},     {"ef_snow", 11},
  };
  for (const auto& [name, value] : cases) {
    RValue v;
    ASSERT_TRUE(FindConstant(name, v)) << name;
    EXPECT_TRUE(v.IsReal()) << name;
    EXPECT_EQ(v.real, value) << name;
  }
  RValue v;
  EXPECT_FALSE(FindConstant("cr_size_none", v));  // there is no cursor -5
  EXPECT_FALSE(FindConstant("C_RED", v));         // names are case-sensitive
}

using UserConstants = LanguageFixture;

// The constant table never shrinks, so each definition here uses a name of its own.
TEST_F(UserConstants, DefinitionsAndTheirMessages) {
  // Names are trimmed of surrounding whitespace, so the first case defines uc_five; failure
  // messages put two spaces after the name.
  const struct {
    const char* name;
    const char* value;
    const char* message;  // nullptr: defined
  } cases[] = {
      {" \t uc_five \r\n", "5", nullptr},
      {"uc_joined", "\"ab\" + \"cd\"", nullptr},
      {"uc_ten", "uc_five * 2", nullptr},
      {"_uc9", "c_red + 1", nullptr},
      {"1abc", "1", "Constant name 1abc  is not valid."},
      {"two words", "1", "Constant name two words  is not valid."},
      {"  ", "1", "Constant name   is not valid."},
      {"uc_div", "1/0", "Value for constant uc_div  is not valid."},
      {"uc_bad", "1 +", "Value for constant uc_bad  is not valid."},
  };
  MessageRecorder recorder;
  // Cases run in order and uc_ten uses uc_five, so their order matters; the recorder is cleared so
  // each case sees only its own message.
  for (const auto& c : cases) {
    recorder.Clear();
    EXPECT_EQ(DefineConstant(c.name, c.value), c.message == nullptr) << c.name;
    if (c.message)
      EXPECT_EQ(recorder.Messages(), std::vector<std::string>{c.message}) << c.name;
    else
      EXPECT_TRUE(recorder.Messages().empty()) << c.name;
  }
  RValue v;
  EXPECT_FALSE(FindConstant("uc_div", v));
  // The sum 5 + 10 + (c_red + 1) prints as 271, and 'abcd' is appended after it.
  RunOutcome out = Run("return string(uc_five + uc_ten + _uc9) + uc_joined;");
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(out.result.string, "271abcd");
}

TEST_F(UserConstants, GameConstantsHideBuiltinsAndResourcesHideThem) {
  GameSettings().Constants = {{"ef_cloud", "5"}, {"uc_script_named", "7"}};
  ASSERT_TRUE(DefineGameConstants());
  // A game constant hides the built-in ef_cloud; a script loaded at index 1 under a game
  // constant's name then takes the name over.
  EXPECT_EQ(Real("return ef_cloud;"), 5);
  ASSERT_TRUE(LoadScripts({std::nullopt, {{"uc_script_named", "return 0;"}}}));
  EXPECT_EQ(Real("return uc_script_named;"), 1);  // the script's index
}

TEST_F(UserConstants, GameConstantsStopAtTheFirstFailure) {
  GameSettings().Constants = {{"uc_first", "1"}, {"uc_second", "1/0"}, {"uc_third", "3"}};
  MessageRecorder recorder;
  // Definition stops at uc_second: uc_first stays defined, uc_third is never reached, and only one
  // message is shown.
  EXPECT_FALSE(DefineGameConstants());
  RValue v;
  EXPECT_TRUE(FindConstant("uc_first", v));
  EXPECT_FALSE(FindConstant("uc_third", v));
  EXPECT_EQ(recorder.Messages(), std::vector<std::string>{"Value for constant uc_second  is not valid."});
}

}  // namespace
