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
// The same, after a look at the display's connection without reading from it: a connection the server has
// closed is found before a library call trips over it. The software GL driver, finding the display gone in
// the middle of drawing into the window, gives the window's buffers a size of nothing while its drawing
// threads still write into them; asked before drawing into the window, this keeps it from getting there.
const char* DisplayLostNow();
