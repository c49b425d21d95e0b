// The graphics fixture on the real GL device: a 64 x 64 used area with a frame begun, for the tests that
// read back pixels. Skipped where no GL context can be made.
#pragma once

#include <memory>

#include "GraphicsFixture.h"

class GLGraphicsFixture : public GraphicsFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    std::unique_ptr<GLDevice> made = MakeTestGLDevice();
    if (made == nullptr) GTEST_SKIP() << "no GL context can be made here";
    gl = made.get();
    InstallTestPlatform(std::move(made), std::make_unique<RecordingDialogs>(&messages));
    ASSERT_TRUE(CreateDevice(64, 64, false));
    BeginFrame();
  }

  GLDevice* gl = nullptr;
};
