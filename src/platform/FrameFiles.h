// The pictures of presented frames, as a run writes them with --frames.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// folder/frame_NNNNNN.png, the number with at least 6 digits.
std::string FrameFilePath(const std::string& folder, uint64_t number);
// Writes `pixels` (rows from the top, 0xAARRGGBB; alpha is left out) as an RGB PNG file; false when the
// file cannot be written.
bool WritePngFile(const std::string& path, std::span<const uint32_t> pixels, int width, int height);
