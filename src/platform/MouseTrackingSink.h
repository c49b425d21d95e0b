// An input sink in front of another that passes every message on and notes where the mouse moved to: how a
// window knows the mouse position its scripted messages give.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/GameWindow.h"
#include "platform/InputSink.h"

class MouseTrackingSink final : public InputSink {
 public:
  MouseTrackingSink(InputSink& sink, RPixelPoint& position) : sink_(sink), position_(position) {}
  void KeyDown(int key) override { sink_.KeyDown(key); }
  void KeyUp(int key) override { sink_.KeyUp(key); }
  void CharTyped(unsigned char c) override { sink_.CharTyped(c); }
  void MouseMove(double x, double y) override {
    position_ = {Pixel(x), Pixel(y)};
    sink_.MouseMove(x, y);
  }
  void MouseDown(int button) override { sink_.MouseDown(button); }
  void MouseUp(int button) override { sink_.MouseUp(button); }
  void Wheel(bool up) override { sink_.Wheel(up); }
  void CloseRequest() override { sink_.CloseRequest(); }

 private:
  // The nearest pixel, kept within the coordinates a window can have (NaN as 0).
  static int Pixel(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -double(kMaxWindowCoordinate), double(kMaxWindowCoordinate))));
  }

  InputSink& sink_;
  RPixelPoint& position_;
};
