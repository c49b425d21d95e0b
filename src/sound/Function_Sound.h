// The script's sound functions.
#pragma once

void RegisterSoundFunctions();
