// The font functions of game code: asking about fonts, and adding, replacing and deleting them.
#pragma once

// Registers font_exists ... font_delete; called once at program start.
void RegisterFontFunctions();
