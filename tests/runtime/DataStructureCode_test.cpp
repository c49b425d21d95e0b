// The family as game code reaches it: compiled calls, argument counts checked by the compiler, errors that
// let the code go on. Programs destroy what they make, since the container tables outlive each test.
#include "DataStructureTestSupport.h"
#include "script/ExecFixture.h"
#include "support/TestPlatform.h"

namespace {

class DsCode : public ExecFixture {
 protected:
  // Registration runs at most once per test program, so every SetUp can call it; the recording
  // dialogs collect each message the program shows into messages.
  void SetUp() override {
    RegisterOnce();
    ExecFixture::SetUp();
    InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages));
  }
  std::vector<std::string> messages;
};

// The stack pops 'a' then 1 with size 0 left, giving 1; the grid 1 2 0 copied one step right
// becomes 1 1 2, giving 2 * 10 + 1 = 21; the repeated map key keeps both entries and answers 4,
// giving 4 * 10 + 2 = 42.
TEST_F(DsCode, ProgramsUseTheContainers) {
  const struct {
    const char* code;
    double expected;
  } cases[] = {
      {"var s, r; s = ds_stack_create(); ds_stack_push(s, 1); ds_stack_push(s, 'a'); ds_stack_pop(s);"
       "r = ds_stack_pop(s) + ds_stack_size(s); ds_stack_destroy(s); return r;",
       1},
      {"var a, b, t, r; a = ds_list_create(); ds_list_add(a, 'x'); ds_list_add(a, 2.5); t = ds_list_write(a);"
       "b = ds_list_create(); ds_list_read(b, t); r = ds_list_write(b) == t && ds_list_find_value(b, 1) == 2.5;"
       "ds_list_destroy(a); ds_list_destroy(b); return r;",
       1},
      {"var g, r; g = ds_grid_create(3, 1); ds_grid_set(g, 0, 0, 1); ds_grid_set(g, 1, 0, 2);"
       "ds_grid_set_grid_region(g, g, 0, 0, 1, 0, 1, 0); r = ds_grid_get(g, 2, 0) * 10 + ds_grid_get(g, 1, 0);"
       "ds_grid_destroy(g); return r;",
       21},
      {"var m, r; m = ds_map_create(); ds_map_add(m, 'k', 4); ds_map_add(m, 'k', 5);"
       "r = ds_map_find_value(m, 'k') * 10 + ds_map_size(m); ds_map_destroy(m); return r;",
       42},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.code), c.expected) << c.code;
  EXPECT_TRUE(messages.empty());
}

TEST_F(DsCode, AMissingContainerIsReportedAndTheCodeGoesOn) {
  // The lookup on a missing id answers real 0, so the program returns 0 + 5.
  EXPECT_EQ(Real("var v; v = ds_map_find_value(-1, 1); return v + 5;"), 5);
  EXPECT_EQ(messages, std::vector<std::string>{std::string(kMissing)});
}

TEST_F(DsCode, WrongArgumentCountsFailToCompile) {
  // ds_stack_create takes no arguments, ds_stack_push two and ds_grid_set_grid_region eight, so
  // each call is refused at compile time.
  for (const char* code : {"ds_stack_create(1);", "ds_stack_push(0);", "ds_grid_set_grid_region(0, 0, 0, 0, 0, 0, 0);"}) {
    const RunOutcome out = Run(code);
    EXPECT_FALSE(out.compiled) << code;
    EXPECT_EQ(out.error, "Wrong number of arguments to function or script.") << code;
  }
}

}  // namespace
