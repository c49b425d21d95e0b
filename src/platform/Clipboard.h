// The clipboard's text, in 8-bit game text. With an SDL game window it is the desktop's clipboard (converted
// from and to UTF-8); otherwise (headless, tests) a clipboard held in memory for the run.
#pragma once

#include <string>
#include <string_view>

bool ClipboardHasText();
// The text, or "" when there is none.
std::string ClipboardText();
void SetClipboardText(std::string_view text);
