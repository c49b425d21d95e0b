// Debug lines for tests: installs the runner's script host with show_debug_message's lines handed to a
// receiver, as a debugger receives them.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "startup/Runner_Init.h"

class DebugLineHost : public CRunnerScriptHost {
 public:
  explicit DebugLineHost(std::function<void(std::string_view)> receive) : receive_(std::move(receive)) {}
  void DebugLine(std::string_view text) override { receive_(text); }

 private:
  std::function<void(std::string_view)> receive_;
};

// Hands every debug line to `receive` from now on; nullptr goes back to the runner's host, which keeps none.
inline void ReceiveDebugLines(std::function<void(std::string_view)> receive) {
  if (receive) InstallScriptHost(std::make_unique<DebugLineHost>(std::move(receive)));
  else InstallScriptHost(std::make_unique<CRunnerScriptHost>());
}
