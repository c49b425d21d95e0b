/*
 * Reads and sets Num Lock in SDL's modifier state, leaving the other modifiers as they are.
 */
#include "platform/NumLock.h"

#include <SDL.h>

bool NumLockOn() { return (SDL_GetModState() & KMOD_NUM) != 0; }

void SetNumLockOn(bool on) {
  const SDL_Keymod mods = SDL_GetModState();
  SDL_SetModState(static_cast<SDL_Keymod>(on ? (mods | KMOD_NUM) : (mods & ~KMOD_NUM)));
}
