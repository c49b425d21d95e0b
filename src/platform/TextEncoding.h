// Game text is 8-bit (Windows code page 1252); the desktop speaks UTF-8. Text is converted only where it meets
// the desktop: window captions, dialogs, the clipboard, file names shown to the user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of one code page 1252 byte. The five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number, so every byte round-trips.
char32_t Cp1252ToCodePoint(uint8_t byte);

// Appends the UTF-8 form of a code point of the Basic Multilingual Plane.
void AppendUtf8(std::string& out, char32_t cp);

std::string Cp1252ToUtf8(std::string_view text);
// Characters the code page cannot hold, and each byte of a malformed UTF-8 sequence, become '?'.
std::string Utf8ToCp1252(std::string_view text);
