// The signals that end the game from outside: SIGINT, SIGTERM, SIGHUP and SIGQUIT. The first asks the game to
// end as the close button or game_end would (the game end event, included files and the temporary folder
// removed), at the next processing of the window's messages; every modal window of the runner (UiWindow::Run)
// closes on it as if the player had closed it, so that the end is not held up by a dialog. A second signal,
// or the first one's deadline (kEndDeadlineMs) passing while a window the runner does not pump (a native
// message box) or game code that never lets the game end holds it up, ends the program at once, still
// removing the temporary folder.
#pragma once

// Blocks the signals in every thread and watches them on a thread of their own. Call first in main, before
// any other thread starts, so that every thread inherits the block.
void WatchEndSignals();
// Whether one of the signals has arrived.
bool EndSignalled();

// The exit status of a game ended by a fatal error, which a lost display is.
inline constexpr int kDisplayLostStatus = 3;
// How long the program may take to end once it was told to (a signal, a lost display).
inline constexpr int kEndDeadlineMs = 1000;
// Ends the program with `status`, the temporary folder removed, unless it has ended by itself within
// kEndDeadlineMs. Safe from any thread.
void EndByDeadline(int status);
