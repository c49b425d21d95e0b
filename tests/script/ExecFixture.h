// A room with instances and helpers that compile and run code for the executor tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/Instance_Class.h"
#include "runtime/Run_Script_Host.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Main.h"
#include "script/Code_Variable.h"
#include "script/Variable_Main.h"
#include "base/Option_Main.h"

struct RunOutcome {
  bool compiled = false;
  bool ok = false;
  RValue result;
  std::string error;  // the message after "at position N: " (or after " position N: " for expressions)
  int position = 0;
};

class ExecFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Owner codes reach the instances through the runtime's host, whatever the test before installed.
    InstallScriptHost(std::make_unique<CRunScriptHost>());
    SetCurrentInstances(&room);
    self = &room.AddInstance(0);
    other = &room.AddInstance(1);
  }
  void TearDown() override {
    SetCurrentInstances(nullptr);
    SetParentLookup(nullptr);
  }

  // Splits a recorded message into its position and message text.
  static void SplitError(const std::string& recorded, RunOutcome& out) {
    size_t at = recorded.rfind("position ");
    if (at == std::string::npos) {
      out.error = recorded;
      return;
    }
    size_t colon = recorded.find(": ", at);
    out.position = std::stoi(recorded.substr(at + 9, colon - at - 9));
    out.error = recorded.substr(colon + 2);
  }

  RunOutcome Run(const std::string& text, bool expression = false) {
    RunOutcome out;
    codes.push_back(std::make_unique<CCode>(text, expression));
    CCode& code = *codes.back();
    out.compiled = code.Compile();
    if (!out.compiled) {
      SplitError(RecordedCodeError(), out);
      return out;
    }
    out.ok = ExecuteCode(self, other, code, out.result);
    if (!out.ok) SplitError(RecordedCodeError(), out);
    return out;
  }

  // The real result of a program that must run without error.
  double Real(const std::string& text) {
    RunOutcome out = Run(text);
    EXPECT_TRUE(out.ok) << text << ": " << out.error;
    EXPECT_TRUE(out.result.IsReal()) << text;
    return out.result.real;
  }

  // The run-time error of a program that compiles.
  std::string RunError(const std::string& text) {
    RunOutcome out = Run(text);
    EXPECT_TRUE(out.compiled) << text << ": " << out.error;
    EXPECT_FALSE(out.ok) << text;
    return out.error;
  }

  RValue Instance(CInstance* instance, const std::string& name) {
    RValue value;
    CCode code(name, true);
    EXPECT_TRUE(code.Compile());
    EXPECT_TRUE(ExecuteCode(instance, instance, code, value)) << name;
    return value;
  }

  CRoomInstances room;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  std::vector<std::unique_ptr<CCode>> codes;
};
