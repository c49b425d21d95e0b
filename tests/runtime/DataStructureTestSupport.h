// Calling the ds_ functions the way compiled code does, and capturing the error messages they show.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"
#include "runtime/Function_Data_Structures.h"
#include "runtime/Support_Data_Structures.h"
#include "script/Code_Function.h"
#include "base/Support_Stream.h"

inline RValue S(std::string s) { return RValue(std::move(s)); }
inline RValue N(double v) { return RValue(v); }

// Registers the family once per test program.
inline void RegisterOnce() {
  static const bool registered = (RegisterDataStructureFunctions(), true);
  (void)registered;
}

// Calls a registered function by name with exactly its registered number of arguments.
inline RValue Ds(std::string_view name, const std::vector<RValue>& args) {
  RegisterOnce();
  int id = -1;
  if (!FindFunction(name, id)) {
    ADD_FAILURE() << "not registered: " << name;
    return {};
  }
  EXPECT_EQ(FunctionArgumentCount(id), static_cast<int>(args.size())) << name;
  RValue a[kMaxArguments];
  int n = 0;
  for (const RValue& v : args) a[n++] = v;
  RValue result(std::string("not written"));
  BuiltinFunctionAt(id)(nullptr, nullptr, n, result, a);
  return result;
}

inline void ExpectReal(const RValue& v, double expected, std::string_view what = "") {
  EXPECT_TRUE(v.IsReal()) << what;
  EXPECT_EQ(v.real, expected) << what;
}

inline void ExpectString(const RValue& v, std::string_view expected, std::string_view what = "") {
  EXPECT_TRUE(v.IsString()) << what;
  EXPECT_EQ(v.string, expected) << what;
}


// Records every message shown.
class DataStructureTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages_)); }
  std::vector<std::string> messages_;
};

inline constexpr std::string_view kMissing = "Data structure with index does not exist.";

// The first Integers of a text form.
inline std::vector<int32_t> HeaderOf(std::string_view text, int count) {
  CStream s;
  s.LoadFromHex(text);
  std::vector<int32_t> ints;
  for (int i = 0; i < count; ++i) ints.push_back(s.ReadInteger());
  return ints;
}
