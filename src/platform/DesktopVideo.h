// SDL's video subsystem, shared by every desktop window of the runner.
#pragma once

// Starts the video subsystem once and keeps it for the rest of the program: SDL does not reliably start a
// video driver again after it was stopped (it may even fall back to another driver). False while no
// video driver can be started.
bool StartDesktopVideo();

struct SDL_Window;

// Watches the X display `window` is on (when it is one): the connection lost (the server gone) or a window
// of ours destroyed by another client (xdotool windowclose) become DisplayLost, the game ends as after a fatal
// error (kEndDeadlineMs at most later) and nothing more is asked of the display; other X errors are ignored
// rather than ending the program with a raw X error.
void WatchDisplay(SDL_Window* window);
// What happened to the display, or nullptr while it is there.
const char* DisplayLost();
