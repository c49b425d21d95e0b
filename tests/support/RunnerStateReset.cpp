// Every test of every test program starts and ends with the runner's run-time state as at program start, so
// that tests pass in any order and none sees what another left behind.
#include <gtest/gtest.h>

#include "startup/Support_Reset.h"

namespace {

class RunnerStateReset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ResetRunnerState(); }
  void OnTestEnd(const testing::TestInfo&) override { ResetRunnerState(); }
};

const bool installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new RunnerStateReset);  // the listener list owns it
  return true;
}();

}  // namespace
