// The GL device's draws on their way to GL: consecutive draws that share every state but the texture are
// collected as lists (each vertex naming the texture unit it samples) and drawn with one GL draw call, in
// their order; the stream buffer carries every draw's vertices to GL.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDevice_GLState.h"

// Primitives by what GL draws them as once collected: point, line or triangle lists.
enum class PrimitiveClass { Points, Lines, Triangles };
PrimitiveClass ClassOf(PrimitiveType type);
GLenum ListModeOf(PrimitiveClass kind);
GLenum ModeOf(PrimitiveType type);

// Draws held back until a state changes.
class CGLBatch {
 public:
  bool Empty() const { return count_ == 0; }
  // A batch is drawn once it holds this many bytes of vertices, so that memory stays bounded.
  static constexpr size_t kMaxBytes = size_t{4} << 20;

  // Whether a draw of `bytes` of vertices goes on its own rather than in a batch: it makes three list
  // vertices at most of each vertex given.
  static bool TooLarge(size_t bytes) { return bytes > kMaxBytes / 3; }
  // Whether a draw of `bytes` of vertices of `format` and `kind` can join what is held; a batch holds one
  // format and one kind of primitive, and is drawn once it would pass its size.
  bool Takes(VertexFormat format, PrimitiveClass kind, size_t bytes) const {
    return count_ == 0 || (format == format_ && kind == kind_ && vertices_.size() + 3 * bytes <= kMaxBytes);
  }
  // Adds the draw's vertices in list order, each naming `unit`.
  void Add(VertexFormat format, PrimitiveType type, PrimitiveClass kind, uint32_t vertexCount,
           std::span<const std::byte> vertices, uint32_t stride, uint8_t unit);

  VertexFormat Format() const { return format_; }
  GLenum Mode() const { return ListModeOf(kind_); }
  uint32_t Count() const { return count_; }
  std::span<const std::byte> Vertices() const { return vertices_; }
  // The unit every held vertex names, or -1 when they name several; then Units() has each vertex's.
  int SameUnit() const { return sameUnit_; }
  std::span<const uint8_t> Units() const { return units_; }
  void Clear();

 private:
  VertexFormat format_ = VertexFormat::PositionColor;
  PrimitiveClass kind_ = PrimitiveClass::Triangles;
  uint32_t count_ = 0;
  int sameUnit_ = -1;
  std::vector<std::byte> vertices_;
  std::vector<uint8_t> units_;
};

// The buffer the vertices of every GL draw are written into, behind those written before, with its vertex
// array.
class CGLStream {
 public:
  void Start();
  void Delete();
  // Draws `count` vertices of `format` as `mode`, each with its texture unit: `sameUnit` for all of them
  // when it is not -1, else those of `units`.
  void Draw(CGLStateCache& cache, VertexFormat format, GLenum mode, std::span<const std::byte> vertices,
            uint32_t count, int sameUnit, std::span<const uint8_t> units);

 private:
  // Sets where each attribute of `format` lies, relative to the start of the buffer.
  void Layout(VertexFormat format);
  // Lets each vertex name its unit from the buffer (`offset` as for its attribute pointer), unless they all
  // name the same.
  void UnitsFrom(int sameUnit, GLintptr offset);

  GLuint buffer_ = 0, vertexArray_ = 0;
  GLsizeiptr capacity_ = 0, used_ = 0;
  bool laidOut_ = false;
  VertexFormat layout_ = VertexFormat::PositionColor;
  bool unitArray_ = false;  // the units come from the buffer
};
