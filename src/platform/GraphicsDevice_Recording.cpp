#include "platform/GraphicsDevice_Recording.h"

#include <algorithm>
#include <cstring>

namespace {

template <class Vertex>
Vertex Read(std::span<const std::byte> bytes, size_t index, uint32_t stride) {
  Vertex v{};
  std::memcpy(&v, bytes.data() + index * stride, sizeof(Vertex));
  return v;
}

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

}  // namespace

RecordedTexture::RecordedTexture(uint32_t width, uint32_t height, TextureFormat format, TextureUsage usage)
    : width_(width), height_(height), format_(format), usage_(usage),
      pixels_(static_cast<size_t>(width) * height) {}

bool RecordedTexture::Update(const RDeviceRect& rect, std::span<const uint32_t> pixels) {
  if (rect.left < 0 || rect.top < 0 || rect.Width() <= 0 || rect.Height() <= 0 ||
      static_cast<uint32_t>(rect.right) > width_ || static_cast<uint32_t>(rect.bottom) > height_ ||
      pixels.size() != static_cast<size_t>(rect.Width()) * static_cast<size_t>(rect.Height()))
    return false;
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

bool RecordingDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount,
                                      std::span<const std::byte> vertices, uint32_t stride) {
  const bool accepted = NullDevice::DrawPrimitiveUP(type, primitiveCount, vertices, stride);
  ++drawCount_;
  const size_t sequence = sequence_++;
  if (draws_.size() >= maxRecorded_) return accepted;
  RRecordedDraw& draw = draws_.emplace_back();
  draw.sequence = sequence;
  draw.type = type;
  draw.primitiveCount = primitiveCount;
  draw.format = GetVertexShader();
  draw.accepted = accepted;
  if (accepted) {
    const uint32_t count = VertexCountFor(type, primitiveCount);
    draw.vertices.reserve(count);
    for (uint32_t i = 0; i < count; ++i) draw.vertices.push_back(Decode(draw.format, vertices, i, stride));
  }
  if (const DeviceTexture* texture = GetTexture()) {
    draw.texture = texture;
    draw.textureWidth = texture->Width();
    draw.textureHeight = texture->Height();
  }
  draw.states = States();
  return accepted;
}

void RecordingDevice::Clear(uint32_t flags, uint32_t color, float z) {
  NullDevice::Clear(flags, color, z);
  clears_.push_back({sequence_++, flags, color, z, States()});
}

void RecordingDevice::Forget() {
  draws_.clear();
  clears_.clear();
  drawCount_ = 0;
  sequence_ = 0;
}

RRecordedStates RecordingDevice::States() const {
  RRecordedStates s;
  s.alphaBlend = GetRenderState(RenderState::AlphaBlendEnable);
  s.srcBlend = GetRenderState(RenderState::SrcBlend);
  s.destBlend = GetRenderState(RenderState::DestBlend);
  s.zEnable = GetRenderState(RenderState::ZEnable);
  s.magFilter = GetTextureStageState(TextureStageState::MagFilter);
  s.minFilter = GetTextureStageState(TextureStageState::MinFilter);
  s.addressU = GetTextureStageState(TextureStageState::AddressU);
  s.addressV = GetTextureStageState(TextureStageState::AddressV);
  s.colorOp = GetTextureStageState(TextureStageState::ColorOp);
  s.colorArg1 = GetTextureStageState(TextureStageState::ColorArg1);
  s.colorArg2 = GetTextureStageState(TextureStageState::ColorArg2);
  s.alphaOp = GetTextureStageState(TextureStageState::AlphaOp);
  s.alphaArg1 = GetTextureStageState(TextureStageState::AlphaArg1);
  s.alphaArg2 = GetTextureStageState(TextureStageState::AlphaArg2);
  s.viewport = GetViewport();
  s.view = GetTransform(TransformState::View);
  s.projection = GetTransform(TransformState::Projection);
  s.world = GetTransform(TransformState::World);
  s.renderTarget = GetRenderTarget();
  return s;
}
