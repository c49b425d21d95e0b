// The joysticks as the game reads them: a full report of one device's capabilities and position, taken from
// SDL's joystick subsystem (real devices and virtual ones alike).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/InputEvent.h"

// Axes x, y, z, r, u, v in 0..65535 (32768 centred); the point of view in hundredths of degrees clockwise
// from up, kPovCentred when the hat is centred or missing.
inline constexpr int kPovCentred = 65535;
inline constexpr int kJoystickAxisCount = 6;
inline constexpr int kJoystickButtonLimit = 32;

struct RJoystickReport {
  std::string name;
  int axes = 0, buttons = 0;
  bool hasPov = false;
  std::array<int, kJoystickAxisCount> position{};
  int pov = kPovCentred;
  uint32_t buttonsDown = 0;  // bit n: button n + 1 is down
  bool operator==(const RJoystickReport&) const = default;
};

// Device `index` (0 the first, 1 the second) as it is now; nothing when there is no such device.
std::optional<RJoystickReport> ReadJoystick(int index);

// What a joystick event does to joystick `joystick` (nothing while unplugged): a plugged one is centred with
// no button down.
void ApplyJoystickEvent(const InputEvent& event, std::optional<RJoystickReport>& joystick);
// The events that take joystick `index` from `seen` to `now`, in the order a script gives them: plugged (when it
// appears or its capabilities change), axes, point of view, buttons; or unplugged.
std::vector<InputEvent> JoystickChanges(int index, const std::optional<RJoystickReport>& seen,
                                        const std::optional<RJoystickReport>& now);
