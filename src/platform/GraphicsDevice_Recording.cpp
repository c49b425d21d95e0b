#include "platform/GraphicsDevice_Recording.h"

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
