// An input sink in front of another that passes every event on and notes where the mouse moved to: how a
// window knows the mouse position its scripted events give.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/GameWindow.h"
#include "platform/InputEvent.h"

class MouseTrackingSink final : public InputSink {
 public:
  MouseTrackingSink(InputSink& sink, RPixelPoint& position) : sink_(sink), position_(position) {}
  void Take(const InputEvent& event) override {
    if (event.kind == InputKind::MouseMove) position_ = {Pixel(event.x), Pixel(event.y)};
    sink_.Take(event);
  }

 private:
  // The nearest pixel, kept within the coordinates a window can have (NaN as 0).
  static int Pixel(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::nearbyint(std::clamp(v, -double(kMaxWindowCoordinate), double(kMaxWindowCoordinate))));
  }

  InputSink& sink_;
  RPixelPoint& position_;
};
