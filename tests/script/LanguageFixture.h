// ExecFixture with the whole language registered and the runner's script host installed, as at program start:
// scripts callable and resource names resolved.
#pragma once

#include "ExecFixture.h"
#include "resources/ScriptPack.h"
#include "script/Code_Constant.h"
#include "base/Option_Main.h"
#include "startup/Runner_Init.h"

class LanguageFixture : public ExecFixture {
 protected:
  void SetUp() override {
    InitializeProgram(std::nullopt);
    ExecFixture::SetUp();
  }
};
