// A game in memory for tests that run events and actions: the language registered, no objects, time lines or
// scripts, an empty current room, no room change requested, errors shown to recording dialogs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resources/Object_Main.h"
#include "resources/Script_Main.h"
#include "resources/TimeLine_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Object_Lists.h"
#include "runtime/Run_Main.h"
#include "script/Code_Error.h"
#include "script/Variable_Main.h"
#include "base/Option_Main.h"
#include "startup/Runner_Init.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

class GameFixture : public testing::Test {
 protected:
  void SetUp() override {
    InitializeProgram(0);
    SetCurrentInstances(&room);
    auto recording = std::make_unique<RecordingDialogs>(&messages);
    dialogs = recording.get();
    InstallTestPlatform(std::move(recording));
  }
  void TearDown() override {
    SetCurrentInstances(nullptr);
  }

  CRoomInstances room;
  std::vector<std::string> messages;
  RecordingDialogs* dialogs = nullptr;
};
