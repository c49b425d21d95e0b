// SDL's video subsystem, shared by every desktop window of the runner.
#pragma once

// Starts the video subsystem once and keeps it for the rest of the program: SDL does not reliably start a
// video driver again after it was stopped (it may even fall back to another driver). False while no
// video driver can be started.
bool StartDesktopVideo();
