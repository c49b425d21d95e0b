// The input script reader (--input FILE), with the runner's key names, and what it read delivered as a
// headless window delivers it: through the mouse tracking to the runner's input intake.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/InputScript.h"
#include "platform/MouseTrackingSink.h"
#include "runtime/Run_Handle_Interaction.h"
#include "script/Code_Constant.h"
#include "base/Support_Reset.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetRunnerState();
  InputScript script;
  std::string error;
  if (!script.Parse(std::string_view(reinterpret_cast<const char*>(data), size), FindKeyConstant, error)) return 0;
  RPixelPoint mouse;
  MouseTrackingSink tracking(InputIntake(), mouse);
  const RInputPosition end{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
  script.Deliver(end, tracking);
  while (script.NextAnswer(end)) {
  }
  return 0;
}
