// Helpers for the resource tests: a JSON project written to a file of its own and loaded by gamepack, and
// dialogs that record the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "GamePack_Project.h"
#include "platform/Dialogs.h"

inline gamepack::GameProject LoadProjectText(std::string_view json) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     (std::string(test->test_suite_name()) + "." + test->name() + "." +
                                      std::to_string(getpid()) + ".json");
  std::ofstream(path) << json;
  gamepack::GameProject project = gamepack::LoadProject(path.string());
  std::filesystem::remove(path);
  return project;
}

// Shows no window: every message is appended to `messages`.
class MessageRecorder final : public Dialogs {
 public:
  explicit MessageRecorder(std::vector<std::string>* messages) : messages_(messages) {}
  void ShowMessage(std::string_view text) override { messages_->emplace_back(text); }
  bool Confirm(std::string_view text) override {
    messages_->emplace_back(text);
    return false;
  }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view,
                                      std::string_view) override {
    return std::nullopt;
  }

 private:
  std::vector<std::string>* messages_;
};
