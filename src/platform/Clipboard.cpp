/*
 * Sends clipboard calls to SDL's desktop clipboard when the platform's window is an SDL desktop
 * window, converting between UTF-8 and 8-bit game text, and otherwise to a text held in memory.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

#include <optional>

#include "platform/GameWindow_Desktop.h"
#include "platform/Platform.h"
#include "platform/TextEncoding.h"
#include "base/Support_Reset.h"

namespace {

bool OnDesktop() { return DesktopSdlWindow(Platform().Window()) != nullptr; }

std::optional<std::string>& MemoryClipboard() {
  static CRunnerState<std::optional<std::string>> text;
  return *text;
}

}  // namespace

bool ClipboardHasText() {
  // Any text that has been set counts, even an empty one; only a clipboard never set has none.
  if (!OnDesktop()) return MemoryClipboard().has_value();
  return SDL_HasClipboardText() == SDL_TRUE;
}

std::string ClipboardText() {
  if (!OnDesktop()) return MemoryClipboard().value_or("");
  char* utf8 = SDL_GetClipboardText();
  std::string text = utf8 != nullptr ? Utf8ToCp1252(utf8) : std::string();
  SDL_free(utf8);
  return text;
}

void SetClipboardText(std::string_view text) {
  if (!OnDesktop()) {
    MemoryClipboard() = std::string(text);
    return;
  }
  SDL_SetClipboardText(Cp1252ToUtf8(text).c_str());
}
