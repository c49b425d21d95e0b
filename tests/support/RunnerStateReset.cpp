// Every test of every test program starts and ends with the runner's run-time state as at program start and
// on a fresh test platform, so that tests pass in any order and none sees what another left behind.
#include <gtest/gtest.h>

#include "base/Support_Reset.h"
#include "support/TestPlatform.h"

namespace {

class RunnerStateReset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { Reset(); }
  void OnTestEnd(const testing::TestInfo&) override { Reset(); }
  static void Reset() {
    ResetRunnerState();
    InstallTestPlatform();
  }
};

const bool installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new RunnerStateReset);  // the listener list owns it
  return true;
}();

}  // namespace
