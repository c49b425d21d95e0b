// Debug lines for tests: installs the runtime's script host with show_debug_message's lines handed to a
// receiver, as a debugger receives them.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "runtime/Run_Script_Host.h"

class DebugLineHost : public CRunScriptHost {
 public:
  explicit DebugLineHost(std::function<void(std::string_view)> receive) : receive_(std::move(receive)) {}
  void DebugLine(std::string_view text) override { receive_(text); }

 private:
  std::function<void(std::string_view)> receive_;
};

// Hands every debug line to `receive` from now on; nullptr goes back to the runtime's host, which keeps none.
inline void ReceiveDebugLines(std::function<void(std::string_view)> receive) {
  if (receive) InstallScriptHost(std::make_unique<DebugLineHost>(std::move(receive)));
  else InstallScriptHost(std::make_unique<CRunScriptHost>());
}
