// Helpers of the section tests: a JSON project written to a file of its own and loaded by gamepack, and the
// check of a section cut short.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "GamePack_Project.h"
#include "base/Support_Stream.h"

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

// Every cut of the section `whole` (each `step` bytes) is refused by `read`, or throws CStreamError, and
// leaves no resources (`count` gives 0).
inline void ExpectEveryCutRefused(const CStream& whole, bool (*read)(CStream&), int32_t (*count)(), size_t step = 1) {
  for (size_t length = 0; length < whole.Size(); length += step) {
    CStream cut(std::vector<uint8_t>(whole.Memory(), whole.Memory() + length));
    bool accepted = false;
    try {
      accepted = read(cut);
    } catch (const CStreamError&) {
    }
    EXPECT_FALSE(accepted) << length;
    EXPECT_EQ(count(), 0) << length;
  }
}
