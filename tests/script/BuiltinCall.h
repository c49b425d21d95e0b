// Calls built-in functions the way compiled code does: looked up by name in the function table, with the
// argument count checked and the 16-slot argument array. Also records the messages errors show.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Function_Math.h"
#include "script/Function_Misc.h"
#include "script/Function_String.h"
#include "script/Support_Random.h"

inline void RegisterLanguageFunctionsOnce() {
  static const bool registered = [] {
    RegisterMathFunctions();
    RegisterStringFunctions();
    RegisterMiscFunctions();
    return true;
  }();
  (void)registered;
}

inline RValue Text(const char* s) { return RValue(std::string(s)); }

// Calls `name` with `arguments`; a name that is not registered, or an argument count the function does not
// take, fails the test.
inline RValue CallBuiltin(const std::string& name, const std::vector<RValue>& arguments) {
  RegisterLanguageFunctionsOnce();
  int id = -1;
  RValue result;
  if (!FindFunction(name, id)) {
    ADD_FAILURE() << name << " is not registered";
    return result;
  }
  const int count = static_cast<int>(arguments.size());
  const int expected = FunctionArgumentCount(id);
  if (expected >= 0 ? expected != count : count > kMaxArguments) {
    ADD_FAILURE() << name << " takes " << expected << " arguments, not " << count;
    return result;
  }
  RValue args[kMaxArguments];
  std::copy(arguments.begin(), arguments.end(), args);
  BuiltinFunctionAt(id)(nullptr, nullptr, count, result, args);
  return result;
}

// Collects the messages shown while it lives; restores headless dialogs afterwards.
class MessageRecorder {
 public:
  MessageRecorder() {
    InstallTestPlatform(std::make_unique<RecordingDialogs>(&messages_));
  }
  ~MessageRecorder() { InstallTestPlatform(); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  const std::vector<std::string>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  std::vector<std::string> messages_;
};

// True when `shown` is `message`, possibly behind the heading of the running event.
inline bool ShowsMessage(const std::string& shown, const std::string& message) {
  return shown.size() >= message.size() && shown.compare(shown.size() - message.size(), message.size(), message) == 0;
}

// One call of a built-in function and what it must give: the result (kind and value; reals within
// `tolerance`) and the error message it must show, or none.
struct BuiltinCase {
  const char* name;
  std::vector<RValue> args;
  RValue expected;
  const char* error = nullptr;
  double tolerance = 0.0;
};

inline std::string Describe(const BuiltinCase& c) {
  std::string text = std::string(c.name) + "(";
  for (size_t i = 0; i < c.args.size(); ++i) {
    if (i > 0) text += ", ";
    text += c.args[i].IsString() ? "\"" + c.args[i].string + "\"" : std::to_string(c.args[i].real);
  }
  return text + ")";
}

inline void CheckBuiltinCases(const std::vector<BuiltinCase>& cases) {
  MessageRecorder recorder;
  for (const BuiltinCase& c : cases) {
    SCOPED_TRACE(Describe(c));
    CurrentErrorState() = {};
    const RValue r = CallBuiltin(c.name, c.args);
    ASSERT_EQ(r.kind, c.expected.kind);
    if (r.IsString()) {
      EXPECT_EQ(r.string, c.expected.string);
    } else if (c.tolerance > 0) {
      EXPECT_NEAR(r.real, c.expected.real, c.tolerance);
    } else {
      EXPECT_EQ(r.real, c.expected.real);
    }
    if (c.error != nullptr) {
      EXPECT_TRUE(CurrentErrorState().occurred);
      EXPECT_TRUE(ShowsMessage(CurrentErrorState().last, c.error)) << CurrentErrorState().last;
    } else {
      EXPECT_FALSE(CurrentErrorState().occurred) << CurrentErrorState().last;
    }
  }
}
