// The signals that end the game from outside: SIGINT, SIGTERM, SIGHUP and SIGQUIT. The first asks the game to
// end as the close button or game_end would (the game end event, included files and the temporary folder
// removed), at the next processing of the window's messages; a second one while the game ends (or while game
// code never lets it end) ends the program at once, still removing the temporary folder.
#pragma once

// Blocks the signals in every thread and watches them on a thread of their own. Call first in main, before
// any other thread starts, so that every thread inherits the block.
void WatchEndSignals();
// Whether one of the signals has arrived.
bool EndSignalled();
