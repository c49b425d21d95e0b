// CD audio: the script's CD functions as command texts for the device "cdaudio" of the platform's CD device.
// Nothing about the disc is kept here; every query asks the device again.
#pragma once

#include <cstdint>

void RegisterCdFunctions();

// The operations the CD actions share with the functions.
bool CdPresent();
bool CdPlaying();
void CdPlay(int64_t first, int64_t last);
void CdStop();
void CdPause();
void CdResume();
