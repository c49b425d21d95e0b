/*
 * Accepts draws and clears like the null device but keeps a copy of each. Draw decodes the raw
 * vertex bytes into RRecordedVertex values in the device's current vertex format and stores them
 * with the bound texture and the device states; Clear stores its arguments the same way. Draws and
 * clears share one sequence counter, so a test can tell their order, and Forget empties the
 * records and restarts both counters.
 */
#include "platform/GraphicsDevice_Recording.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies one vertex out of the span at `index * stride`, through memcpy so the bytes need no
// alignment for the vertex type.
template <class Vertex>
Vertex Read(std::span<const std::byte> bytes, size_t index, uint32_t stride) {
  Vertex v{};
  std::memcpy(&v, bytes.data() + index * stride, sizeof(Vertex));
  return v;
}

// Fields the format lacks stay 0: a PositionColor vertex has no normal and no texture coordinates.
// A format outside the three cases gives a vertex of zeros.
RRecordedVertex Decode(VertexFormat format, std::span<const std::byte> bytes, size_t index, uint32_t stride) {
  switch (format) {
    case VertexFormat::PositionColor: {
      const auto v = Read<RVertexColor>(bytes, index, stride);
      return {v.x, v.y, v.z, 0, 0, 0, v.color, 0, 0};
    }
    case VertexFormat::PositionColorTexture: {
      const auto v = Read<RVertexColorTexture>(bytes, index, stride);
      return {v.x, v.y, v.z, 0, 0, 0, v.color, v.u, v.v};
    }
    case VertexFormat::PositionNormalColorTexture: {
      const auto v = Read<RVertexNormalColorTexture>(bytes, index, stride);
      return {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.color, v.u, v.v};
    }
  }
  return {};
}

// The primitives of `vertexCount` vertices of a kind, as the draw was asked for.
uint32_t PrimitivesOf(PrimitiveType type, uint32_t vertexCount) {
  // Lists drop leftover vertices: 7 list vertices give 7 / 3 = 2 triangles. Strips and fans give
  // one primitive per vertex after the first two, so 5 strip vertices give 3 triangles.
  switch (type) {
    case PrimitiveType::PointList: return vertexCount;
    case PrimitiveType::LineList: return vertexCount / 2;
    case PrimitiveType::LineStrip: return vertexCount - 1;
    case PrimitiveType::TriangleList: return vertexCount / 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: break;
  }
  return vertexCount - 2;
}

}  // namespace

RecordedTexture::RecordedTexture(uint32_t width, uint32_t height, TextureFormat format, TextureUsage usage)
    : width_(width), height_(height), format_(format), usage_(usage),
      pixels_(static_cast<size_t>(width) * height) {}

bool RecordedTexture::Update(const RDeviceRect& rect, std::span<const uint32_t> pixels) {
  if (rect.left < 0 || rect.top < 0 || rect.Width() <= 0 || rect.Height() <= 0 ||
      static_cast<uint32_t>(rect.right) > width_ || static_cast<uint32_t>(rect.bottom) > height_ ||
      pixels.size() != static_cast<size_t>(rect.Width()) * static_cast<size_t>(rect.Height()))
    return false;
  // Source rows are packed `rect.Width()` apart and destination rows `width_` apart: with left 2
  // and top 1 on a texture 10 wide, source row y lands at (1 + y) * 10 + 2.
  for (int32_t y = 0; y < rect.Height(); ++y)
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * rect.Width(), rect.Width(),
                pixels_.begin() + static_cast<ptrdiff_t>(rect.top + y) * width_ + rect.left);
  return true;
}

std::unique_ptr<DeviceTexture> RecordingDevice::CreateTexture(uint32_t width, uint32_t height,
                                                              TextureFormat format, TextureUsage usage) {
  // The null device decides which sizes exist.
  if (NullDevice::CreateTexture(width, height, format, usage) == nullptr) return nullptr;
  return std::make_unique<RecordedTexture>(width, height, format, usage);
}

void RecordingDevice::Draw(PrimitiveType type, uint32_t vertexCount, std::span<const std::byte> vertices,
                           uint32_t stride) {
  ++drawCount_;
  // Both counters move even when the draw is not kept, so DrawCount stays exact and a later
  // clear's sequence still shows that draws came before it.
  const size_t sequence = sequence_++;
  if (draws_.size() >= maxRecorded_) return;
  RRecordedDraw& draw = draws_.emplace_back();
  draw.sequence = sequence;
  draw.type = type;
  draw.primitiveCount = PrimitivesOf(type, vertexCount);
  draw.format = GetVertexShader();
  draw.vertices.reserve(vertexCount);
  for (uint32_t i = 0; i < vertexCount; ++i) draw.vertices.push_back(Decode(draw.format, vertices, i, stride));
  // The texture's size is taken at draw time, so the record keeps it even if the texture changes
  // or goes away later.
  if (const DeviceTexture* texture = GetTexture()) {
    draw.texture = texture;
    draw.textureWidth = texture->Width();
    draw.textureHeight = texture->Height();
  }
  draw.states = State();
}

void RecordingDevice::Clear(uint32_t flags, uint32_t color, float z) {
  NullDevice::Clear(flags, color, z);
  clears_.push_back({sequence_++, flags, color, z, State()});
}

void RecordingDevice::Forget() {
  draws_.clear();
  clears_.clear();
  drawCount_ = 0;
  sequence_ = 0;
}
