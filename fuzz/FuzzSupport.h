// What every fuzz target starts from: the language registered as the runner registers it, and the headless
// platform with dialogs that say nothing (a fuzzer would otherwise print thousands of messages a second).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "startup/Runner_Init.h"

class SilentDialogs final : public Dialogs {
 public:
  void ShowMessage(std::string_view) override {}
  bool Confirm(std::string_view) override { return false; }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view,
                                      std::string_view) override {
    return std::nullopt;
  }
  ErrorChoice ErrorWindow(std::string_view, bool canIgnore) override {
    return canIgnore ? ErrorChoice::Ignore : ErrorChoice::Abort;
  }
};

// Once per fuzz program (from LLVMFuzzerInitialize), with a fixed seed so that a finding repeats.
inline void StartFuzzing() {
  RPlatformParts parts = HeadlessParts({});
  parts.dialogs = std::make_unique<SilentDialogs>();
  InstallPlatform(std::make_unique<RPlatform>(std::move(parts)));
  InitializeProgram(1);
}
