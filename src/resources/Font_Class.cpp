#include "resources/Font_Class.h"

#include "startup/Support_Stream.h"

namespace {
constexpr int32_t kFontVersion = 540;

bool InCharacterRange(int32_t code) { return code >= 0 && code <= 255; }
}  // namespace

bool CFont::ReadFont(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != kFontVersion) return false;
  name_ = stream.ReadString();
  size_ = stream.ReadInteger();
  bold_ = stream.ReadBoolean();
  italic_ = stream.ReadBoolean();
  first_ = stream.ReadInteger();
  last_ = stream.ReadInteger();
  for (RGlyph& g : glyphs_) {
    g.x = stream.ReadInteger();
    g.y = stream.ReadInteger();
    g.width = stream.ReadInteger();
    g.height = stream.ReadInteger();
    g.advance = stream.ReadInteger();
    g.offset = stream.ReadInteger();
  }
  atlasWidth_ = stream.ReadInteger();
  atlasHeight_ = stream.ReadInteger();
  if (!InCharacterRange(first_) || !InCharacterRange(last_) || atlasWidth_ < 0 || atlasHeight_ < 0 ||
      !GlyphsInsideAtlas())
    return false;
  auto block = stream.ReadCompressedBlock();
  if (block->Size() != uint64_t(atlasWidth_) * uint64_t(atlasHeight_)) return false;
  atlas_ = block->TakeBytes();
  return true;
}

// Drawing copies glyph rectangles out of the atlas, so every glyph that can be drawn must lie inside it.
bool CFont::GlyphsInsideAtlas() const {
  for (int32_t c = first_; c <= last_; ++c) {
    const RGlyph& g = glyphs_[static_cast<size_t>(c)];
    if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0) return false;
    if (int64_t(g.x) + g.width > atlasWidth_ || int64_t(g.y) + g.height > atlasHeight_) return false;
  }
  return true;
}

int32_t CFont::Advance(uint8_t character) const {
  auto inRange = [this](int32_t c) { return c >= first_ && c <= last_; };
  if (inRange(character)) return glyphs_[character].advance;
  if (inRange(' ')) return glyphs_[' '].advance;
  return glyphs_[static_cast<size_t>(first_)].advance;
}

int32_t CFont::TextWidth(std::string_view text) const {
  int32_t width = 0;
  for (char c : text) width += Advance(static_cast<uint8_t>(c));
  return width;
}
