// A device that draws nothing but writes down every draw it accepts and every clear with the states they were
// made under, so that tests can check geometry, colours, states and order exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/GraphicsDevice_Null.h"

// One vertex as drawn; the fields the vertex format has no room for are 0.
struct RRecordedVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  uint32_t color = 0;
  float u = 0, v = 0;
};

struct RRecordedDraw {
  size_t sequence = 0;  // the place among all draws and clears, from 0
  PrimitiveType type = PrimitiveType::PointList;
  uint32_t primitiveCount = 0;
  VertexFormat format = VertexFormat::PositionColor;
  std::vector<RRecordedVertex> vertices;
  const DeviceTexture* texture = nullptr;  // compare with the texture table's records
  uint32_t textureWidth = 0, textureHeight = 0;
  RDeviceState states;
};

struct RRecordedClear {
  size_t sequence = 0;
  uint32_t flags = 0, color = 0;
  float z = 0;
  RDeviceState states;
};

// A texture that keeps its pixels (0xAARRGGBB, rows from the top; what was never written reads 0).
class RecordedTexture final : public DeviceTexture {
 public:
  RecordedTexture(uint32_t width, uint32_t height, TextureFormat format, TextureUsage usage);
  uint32_t Width() const override { return width_; }
  uint32_t Height() const override { return height_; }
  TextureFormat Format() const override { return format_; }
  TextureUsage Usage() const override { return usage_; }
  bool Update(const RDeviceRect& rect, std::span<const uint32_t> pixels) override;
  uint32_t Pixel(uint32_t x, uint32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

 private:
  uint32_t width_, height_;
  TextureFormat format_;
  TextureUsage usage_;
  std::vector<uint32_t> pixels_;
};

class RecordingDevice final : public NullDevice {
 public:
  // Keeps at most `maxRecorded` draws (later ones are only counted), so that a test of a huge number of draws
  // does not hold them all.
  explicit RecordingDevice(size_t maxRecorded = 100000) : maxRecorded_(maxRecorded) {}

  void Clear(uint32_t flags, uint32_t color, float z) override;
  // RecordedTexture objects, so that tests can read what was uploaded.
  std::unique_ptr<DeviceTexture> CreateTexture(uint32_t width, uint32_t height, TextureFormat format,
                                               TextureUsage usage) override;

  const std::vector<RRecordedDraw>& Draws() const { return draws_; }
  const std::vector<RRecordedClear>& Clears() const { return clears_; }
  // Every draw the device accepted, recorded or not.
  size_t DrawCount() const { return drawCount_; }
  // Drops what was recorded and counts from 0 again.
  void Forget();

 protected:
  void Draw(PrimitiveType type, uint32_t vertexCount, std::span<const std::byte> vertices, uint32_t stride) override;

 private:
  size_t maxRecorded_;
  size_t drawCount_ = 0;
  size_t sequence_ = 0;
  std::vector<RRecordedDraw> draws_;
  std::vector<RRecordedClear> clears_;
};
