/*
 * Reads up to two physical joysticks through SDL into RJoystickReport, and keeps a report up to
 * date from joystick events. It also derives the events that turn one report into another. The
 * recorder writes the JoystickChanges between successive ReadJoystick results. The script rebuilds
 * reports with ApplyJoystickEvent, and JoystickChanges uses that same function to start from a
 * fresh report after a plug. So what is written reads back to the same state.
 */
#include "platform/Joystick.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int kDevices = 2;
// Names are cut to this many characters before being compared or recorded.
constexpr size_t kNameLimit = 32;

struct JoystickCloser {
  void operator()(SDL_Joystick* j) const { SDL_JoystickClose(j); }
};
using JoystickHandle = std::unique_ptr<SDL_Joystick, JoystickCloser>;

// The subsystem starts on the first read; a machine without it simply has no joysticks.
bool StartJoysticks() {
  // Initialisation is tried once only. If it fails, every later read returns nothing without
  // retrying.
  static const bool started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  return started;
}

// The hat's directions in hundredths of degrees clockwise from up.
constexpr std::pair<Uint8, int> kHatAngles[] = {
    {SDL_HAT_UP, 0},          {SDL_HAT_RIGHTUP, 4500},  {SDL_HAT_RIGHT, 9000},   {SDL_HAT_RIGHTDOWN, 13500},
    {SDL_HAT_DOWN, 18000},    {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500},
};

int HatAngle(Uint8 hat) {
  for (const auto& [direction, angle] : kHatAngles)
    if (direction == hat) return angle;
  // Any hat value not in the table, centred included, reads as centred.
  return kPovCentred;
}

// The open device at `index`, opened again when it was unplugged or another device took its place.
SDL_Joystick* Device(int index) {
  // The handles persist across reads, so a device stays open between calls and is closed when its
  // slot empties.
  static std::array<JoystickHandle, kDevices> open;
  JoystickHandle& handle = open[index];
  if (index >= SDL_NumJoysticks()) {
    handle.reset();
    return nullptr;
  }
  const SDL_JoystickID wanted = SDL_JoystickGetDeviceInstanceID(index);
  // The instance ID changes when a different device takes the slot, so comparing it catches a swap
  // even when a device is still attached.
  if (!handle || !SDL_JoystickGetAttached(handle.get()) || SDL_JoystickInstanceID(handle.get()) != wanted)
    handle.reset(SDL_JoystickOpen(index));
  return handle.get();
}

}  // namespace

std::optional<RJoystickReport> ReadJoystick(int index) {
  if (index < 0 || index >= kDevices || !StartJoysticks()) return std::nullopt;
  // Positions are read on demand, not through the event queue the window pumps.
  SDL_JoystickUpdate();
  SDL_Joystick* device = Device(index);
  if (device == nullptr) return std::nullopt;
  RJoystickReport report;
  const char* name = SDL_JoystickName(device);
  report.name = std::string(name != nullptr ? name : "").substr(0, kNameLimit);
  report.axes = std::max(0, SDL_JoystickNumAxes(device));
  report.buttons = std::max(0, SDL_JoystickNumButtons(device));
  report.hasPov = SDL_JoystickNumHats(device) > 0;
  for (int axis = 0; axis < kJoystickAxisCount; ++axis)
    report.position[axis] = axis < report.axes ? SDL_JoystickGetAxis(device, axis) + 32768 : 32768;
  if (report.hasPov) report.pov = HatAngle(SDL_JoystickGetHat(device, 0));
  for (int button = 0; button < std::min(report.buttons, kJoystickButtonLimit); ++button)
    if (SDL_JoystickGetButton(device, button)) report.buttonsDown |= 1u << button;
  return report;
}

void ApplyJoystickEvent(const InputEvent& event, std::optional<RJoystickReport>& joystick) {
  if (event.kind == InputKind::JoystickPlug) {
    // A plug starts from a default report with every axis centred and no button down, wiping
    // whatever an earlier plug left.
    joystick.emplace();
    joystick->name = event.text;
    joystick->axes = event.axes;
    joystick->buttons = event.buttons;
    joystick->hasPov = event.hasPov;
    joystick->position.fill(32768);
    return;
  }
  if (event.kind == InputKind::JoystickUnplug) {
    joystick.reset();
    return;
  }
  // Events of an unplugged joystick change nothing; neither do axes and buttons it cannot have.
  if (!joystick) return;
  // Codes outside the axis or button range are ignored rather than written out of bounds.
  const bool axis = event.code >= 0 && event.code < kJoystickAxisCount;
  const bool button = event.code >= 0 && event.code < kJoystickButtonLimit;
  switch (event.kind) {
    case InputKind::JoystickAxis:
      if (axis) joystick->position[event.code] = event.position;
      break;
    case InputKind::JoystickPov: joystick->pov = event.code; break;
    case InputKind::JoystickButtonDown:
      if (button) joystick->buttonsDown |= 1u << event.code;
      break;
    case InputKind::JoystickButtonUp:
      if (button) joystick->buttonsDown &= ~(1u << event.code);
      break;
    default: break;
  }
}

std::vector<InputEvent> JoystickChanges(int index, const std::optional<RJoystickReport>& seen,
                                        const std::optional<RJoystickReport>& now) {
  std::vector<InputEvent> changes;
  // A missing report gives an unplug only if the joystick was seen before; two missing reports
  // give no events.
  if (!now) {
    if (seen) changes.push_back(InputEvent::JoystickUnplug(index));
    return changes;
  }
  std::optional<RJoystickReport> from = seen;
  // A change of shape or name is treated as a new device, so a plug is written and the comparison
  // restarts from a fresh centred report. Example: a new stick held at x 0 gives a plug, then
  // "axis 0 position 0".
  if (!from || from->axes != now->axes || from->buttons != now->buttons || from->hasPov != now->hasPov ||
      from->name != now->name) {
    changes.push_back(InputEvent::JoystickPlug(index, now->axes, now->buttons, now->hasPov, now->name));
    ApplyJoystickEvent(changes.back(), from);
  }
  // from is always set here, either by the copy of seen or by the plug just applied.
  for (int axis = 0; axis < kJoystickAxisCount; ++axis)
    if (from->position[axis] != now->position[axis])
      changes.push_back(InputEvent::JoystickAxis(index, axis, now->position[axis]));
  if (from->pov != now->pov) changes.push_back(InputEvent::JoystickPov(index, now->pov));
  for (int button = 0; button < kJoystickButtonLimit; ++button) {
    const uint32_t bit = 1u << button;
    // XOR finds the buttons whose state differs, and the new bit picks down or up.
    if ((from->buttonsDown ^ now->buttonsDown) & bit)
      changes.push_back(InputEvent::JoystickButton((now->buttonsDown & bit) != 0, index, button));
  }
  return changes;
}
