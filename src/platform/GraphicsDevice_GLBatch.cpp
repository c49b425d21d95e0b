#include "platform/GraphicsDevice_GLBatch.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/GraphicsDevice_GLShader.h"

namespace {

// The first size of the vertex stream buffer.
constexpr GLsizeiptr kInitialStreamBytes = GLsizeiptr{256} << 10;

// Where the colour, the texture coordinates and the normal lie in a vertex of each format (the position is
// first); -1: none.
struct RVertexLayout {
  VertexFormat format;
  GLintptr colorOffset, uvOffset, normalOffset;
};
constexpr RVertexLayout kVertexLayouts[] = {
    {VertexFormat::PositionColor, 12, -1, -1},
    {VertexFormat::PositionColorTexture, 12, 16, -1},
    {VertexFormat::PositionNormalColorTexture, 24, 28, 12},
};

// The vertices of a strip or fan in list order, each triangle beginning with the vertex whose colour flat
// shading uses (the first of a strip's triangle, the second of a fan's, as the first-vertex convention has
// them) and keeping the winding the strip or fan gives it: `visit` is called with each run of consecutive
// vertices (first, count) in that order. A list is one run.
template <class Visit>
void VisitListOrder(PrimitiveType type, uint32_t vertexCount, Visit visit) {
  switch (type) {
    case PrimitiveType::LineStrip:
      for (uint32_t i = 0; i + 1 < vertexCount; ++i) visit(i, 2);
      return;
    case PrimitiveType::TriangleStrip:
      // Odd triangles of a strip wind the other way round: (i + 1, i, i + 2), begun at i.
      for (uint32_t i = 0; i + 2 < vertexCount; ++i) {
        if (i % 2 == 0) {
          visit(i, 3);
        } else {
          visit(i, 1);
          visit(i + 2, 1);
          visit(i + 1, 1);
        }
      }
      return;
    case PrimitiveType::TriangleFan:
      for (uint32_t i = 0; i + 2 < vertexCount; ++i) {
        visit(i + 1, 2);
        visit(0, 1);
      }
      return;
    case PrimitiveType::PointList:
    case PrimitiveType::LineList:
    case PrimitiveType::TriangleList: break;
  }
  visit(0, vertexCount);
}

// How many vertices the list order of a strip or fan has.
uint32_t ListVertexCount(PrimitiveType type, uint32_t vertexCount) {
  switch (type) {
    case PrimitiveType::LineStrip: return vertexCount < 2 ? 0 : 2 * (vertexCount - 1);
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return vertexCount < 3 ? 0 : 3 * (vertexCount - 2);
    case PrimitiveType::PointList:
    case PrimitiveType::LineList:
    case PrimitiveType::TriangleList: break;
  }
  return vertexCount;
}

const void* At(GLintptr offset) { return reinterpret_cast<const void*>(offset); }

}  // namespace

PrimitiveClass ClassOf(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList: return PrimitiveClass::Points;
    case PrimitiveType::LineList:
    case PrimitiveType::LineStrip: return PrimitiveClass::Lines;
    case PrimitiveType::TriangleList:
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: break;
  }
  return PrimitiveClass::Triangles;
}

GLenum ListModeOf(PrimitiveClass kind) {
  switch (kind) {
    case PrimitiveClass::Points: return GL_POINTS;
    case PrimitiveClass::Lines: return GL_LINES;
    case PrimitiveClass::Triangles: break;
  }
  return GL_TRIANGLES;
}

GLenum ModeOf(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: break;
  }
  return GL_TRIANGLE_FAN;
}

// ---- The batch ----

void CGLBatch::Add(VertexFormat format, PrimitiveType type, PrimitiveClass kind, uint32_t vertexCount,
                   std::span<const std::byte> vertices, uint32_t stride, uint8_t unit) {
  format_ = format;
  kind_ = kind;
  const uint32_t listCount = ListVertexCount(type, vertexCount);
  // One resize and plain copies of runs of vertices: this runs for every draw of a batch.
  const size_t at = vertices_.size();
  vertices_.resize(at + size_t{listCount} * stride);
  std::byte* out = vertices_.data() + at;
  VisitListOrder(type, vertexCount, [&](uint32_t first, uint32_t count) {
    if (count == 0) return;
    std::memcpy(out, vertices.data() + size_t{first} * stride, size_t{count} * stride);
    out += size_t{count} * stride;
  });
  // The units are written down only once the held draws name more than one.
  if (count_ == 0) {
    sameUnit_ = unit;
  } else if (sameUnit_ >= 0 && unit != sameUnit_) {
    units_.assign(count_, static_cast<uint8_t>(sameUnit_));
    sameUnit_ = -1;
  }
  if (sameUnit_ < 0) units_.insert(units_.end(), listCount, unit);
  count_ += listCount;
}

void CGLBatch::Clear() {
  vertices_.clear();
  units_.clear();
  count_ = 0;
}

// ---- The stream ----

void CGLStream::Start() {
  glGenBuffers(1, &buffer_);
  glGenVertexArrays(1, &vertexArray_);
}

void CGLStream::Delete() {
  glDeleteBuffers(1, &buffer_);
  glDeleteVertexArrays(1, &vertexArray_);
  buffer_ = vertexArray_ = 0;
}

void CGLStream::Layout(VertexFormat format) {
  if (laidOut_ && format == layout_) return;
  laidOut_ = true;
  layout_ = format;
  const auto stride = static_cast<GLsizei>(VertexStride(format));
  const RVertexLayout* layout = std::find_if(std::begin(kVertexLayouts), std::end(kVertexLayouts),
                                             [format](const RVertexLayout& l) { return l.format == format; });
  glEnableVertexAttribArray(kPositionAttribute);
  glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, At(0));
  glEnableVertexAttribArray(kColorAttribute);
  glVertexAttribPointer(kColorAttribute, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, At(layout->colorOffset));
  // An attribute the format has no room for reads as 0.
  const auto optional = [stride](GLuint attribute, GLint size, GLintptr offset) {
    if (offset >= 0) {
      glEnableVertexAttribArray(attribute);
      glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, stride, At(offset));
    } else {
      glDisableVertexAttribArray(attribute);
      glVertexAttrib4f(attribute, 0, 0, 0, 1);
    }
  };
  optional(kTexCoordAttribute, 2, layout->uvOffset);
  optional(kNormalAttribute, 3, layout->normalOffset);
}

// A draw of one unit gives it to the shader as a uniform: the attribute is then not read.
void CGLStream::UnitsFrom(int sameUnit, GLintptr offset) {
  if (sameUnit >= 0) {
    if (unitArray_) glDisableVertexAttribArray(kUnitAttribute);
    unitArray_ = false;
    return;
  }
  if (!unitArray_) glEnableVertexAttribArray(kUnitAttribute);
  unitArray_ = true;
  glVertexAttribIPointer(kUnitAttribute, 1, GL_UNSIGNED_BYTE, 1, At(offset));
}

// The vertices go at a multiple of their stride, so that the attribute pointers stay as they are and the draw
// starts at the vertex there; the units, when they differ, follow them. A new store of the buffer is taken
// when they do not fit behind what was written before (the driver keeps the old one for the draws still
// reading it).
void CGLStream::Draw(CGLStateCache& cache, VertexFormat format, GLenum mode, std::span<const std::byte> vertices,
                     uint32_t count, int sameUnit, std::span<const uint8_t> units) {
  const auto stride = static_cast<GLsizeiptr>(VertexStride(format));
  const auto vertexBytes = static_cast<GLsizeiptr>(vertices.size());
  const auto unitBytes = sameUnit >= 0 ? 0 : static_cast<GLsizeiptr>(units.size());
  const auto needed = vertexBytes + unitBytes + stride;
  cache.BindVertexArray(vertexArray_);
  cache.BindArrayBuffer(buffer_);
  if (used_ + needed > capacity_) {
    capacity_ = std::max({capacity_, kInitialStreamBytes, needed});
    glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
    used_ = 0;
  }
  const GLsizeiptr first = (used_ + stride - 1) / stride;
  const GLintptr offset = first * stride;
  glBufferSubData(GL_ARRAY_BUFFER, offset, vertexBytes, vertices.data());
  if (unitBytes > 0) glBufferSubData(GL_ARRAY_BUFFER, offset + vertexBytes, unitBytes, units.data());
  used_ = offset + vertexBytes + unitBytes;
  Layout(format);
  // The unit of vertex `first + i` is the byte at offset + vertexBytes + i.
  UnitsFrom(sameUnit, offset + vertexBytes - first);
  glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
}
