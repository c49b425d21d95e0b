// An input sink for tests: every event that arrives, one line each.
#pragma once

#include <string>
#include <vector>

#include "platform/InputEvent.h"

// Takes each event as it arrives and logs it as one line, in arrival order.
class RecordingSink final : public InputSink {
 public:
  void Take(const InputEvent& e) override { log.push_back(Line(e)); }
  std::vector<std::string> log;

 private:
  static std::string Line(const InputEvent& e) {
    const std::string code = std::to_string(e.code);
    switch (e.kind) {
      case InputKind::KeyDown: return "down " + code;
      case InputKind::KeyUp: return "up " + code;
      // The code is cast to a single char, so only its low byte is shown.
      case InputKind::Char: return std::string("char ") + static_cast<char>(e.code);
      case InputKind::MouseMove: return "move " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y));
      case InputKind::MouseDown: return "press " + code;
      case InputKind::MouseUp: return "release " + code;
      // Any nonzero code logs as up; only 0 logs as down.
      case InputKind::Wheel: return e.code != 0 ? "wheel up" : "wheel down";
      case InputKind::Close: return "close";
      // Kinds without a line of their own fall back on FormatInputEvent, and show "?" when it
      // gives nothing.
      default: return "other " + FormatInputEvent(e).value_or("?");
    }
  }
};
