// A JSON project for the resource tests, written to a file of its own and loaded by gamepack.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "GamePack_Project.h"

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
