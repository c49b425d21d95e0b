// The pictures of presented frames, as a run writes them with --frames.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/GraphicsDevice.h"

// folder/frame_NNNNNN.png, the number with at least 6 digits.
std::string FrameFilePath(const std::string& folder, uint64_t number);
// Writes `pixels` (rows from the top, 0xAARRGGBB; alpha is left out) as an RGB PNG file; false when the
// file cannot be written.
bool WritePngFile(const std::string& path, std::span<const uint32_t> pixels, int width, int height);
// Watches a device's presentations and writes every new frame (the area presented, 1:1) as
// folder/frame_000001.png, frame_000002.png, ... The folder must exist; the first frame that cannot be read
// or written is said once on standard error.
std::unique_ptr<PresentObserver> MakeFrameFileWriter(std::string folder);
