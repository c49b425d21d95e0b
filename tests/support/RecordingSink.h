// An input sink for tests: every message that arrives, one line each.
#pragma once

#include <string>
#include <vector>

#include "platform/InputSink.h"

class RecordingSink final : public InputSink {
 public:
  void KeyDown(int key) override { log.push_back("down " + std::to_string(key)); }
  void KeyUp(int key) override { log.push_back("up " + std::to_string(key)); }
  void CharTyped(unsigned char c) override { log.push_back(std::string("char ") + static_cast<char>(c)); }
  void MouseMove(double x, double y) override {
    log.push_back("move " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  }
  void MouseDown(int button) override { log.push_back("press " + std::to_string(button)); }
  void MouseUp(int button) override { log.push_back("release " + std::to_string(button)); }
  void Wheel(bool up) override { log.push_back(up ? "wheel up" : "wheel down"); }
  void CloseRequest() override { log.push_back("close"); }
  std::vector<std::string> log;
};
