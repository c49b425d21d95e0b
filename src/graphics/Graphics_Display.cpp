/*
 * Reads the current mode from the platform window on every call, so the values follow the desktop.
 * A request is met when each of its fields is 0 or less or equals the current value. Changing the
 * mode is only that test, so there is nothing to restore.
 */
#include "graphics/Graphics_Display.h"

#include "platform/Platform.h"

namespace {

RDisplayMode CurrentMode() { return Platform().Window().DisplayMode(); }

bool Meets(int32_t asked, int32_t current) { return asked <= 0 || asked == current; }

}  // namespace

int32_t ScreenWidth() { return CurrentMode().width; }
int32_t ScreenHeight() { return CurrentMode().height; }
int32_t ScreenColorDepth() { return CurrentMode().depth; }
int32_t ScreenFrequency() { return CurrentMode().frequency; }

bool TestDisplayMode(const RDisplayRequest& request) {
  const RDisplayMode mode = CurrentMode();
  return Meets(request.width, mode.width) && Meets(request.height, mode.height) &&
         Meets(request.depth, mode.depth) && Meets(request.frequency, mode.frequency);
}

bool ChangeDisplayMode(const RDisplayRequest& request) { return TestDisplayMode(request); }

void RestoreDisplayMode() {}
