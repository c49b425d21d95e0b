// CFont: a character range (at most codes 0 to 255) with, for every character, a rectangle in a glyph atlas
// and its metrics, plus the atlas itself: an 8-bit coverage image that becomes one texture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CStream;
class CSync;

constexpr int32_t kFontVersion = 540;
// The largest size in points a font is built at: larger ones would ask for atlases of gigabytes.
constexpr int32_t kMaxFontSize = 200;
// Atlases grow in width up to this many pixels.
constexpr int32_t kMaxAtlasWidth = 8192;

// Where a character's glyph lies in the atlas and how it is placed: drawn with the pen at x, the rectangle
// goes to x + offset and the pen then moves by advance.
struct RGlyph {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t advance = 0;
  int32_t offset = 0;
  bool operator==(const RGlyph&) const = default;
};

// The font record as the game data stores it, field by field in stream order.
struct RFontRecord {
  int32_t version = kFontVersion;
  std::string name;
  int32_t size = 12;
  bool bold = false;
  bool italic = false;
  int32_t first = 32;
  int32_t last = 128;
  std::array<RGlyph, 256> glyphs{};
  int32_t atlasWidth = 0;
  int32_t atlasHeight = 0;
  // Coverage values row by row from the top, 0 transparent to 255 opaque; a compressed block.
  std::vector<uint8_t> atlas;
};
void Sync(CSync& s, RGlyph& glyph);
void Sync(CSync& s, RFontRecord& record);

class CFont {
 public:
  // Reads the font record; false for a wrong version, a first or last character outside 0 to 255, a negative
  // atlas size, a glyph of the range whose rectangle leaves the atlas, or an atlas block that does not hold
  // exactly atlas width x atlas height bytes. The texture is made later from the atlas.
  bool ReadFont(CStream& stream);
  // Frees the atlas and returns to the defaults; the texture is the texture table's to free
  // (FreeFontTexture).
  void Clear() { *this = CFont(); }
  // A font of the installed face that best matches the name, size in points, weight and slant, with glyphs
  // for first .. last (both held to 0 .. 255). Sizes above kMaxFontSize are built at that size, said once on
  // standard error. Without any installed face the atlas stays empty.
  void BuildFromSystemFont(std::string_view name, int32_t size, bool bold, bool italic, int32_t first,
                           int32_t last);
  // A font whose characters from `first` on are the frames of the sprite; proportional glyphs are as wide
  // as the visible part of their frame. A sprite that does not exist leaves the font empty.
  void BuildFromSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);

  // The advance of the character; outside the range that of the space when the space lies in it, else that
  // of the first character.
  int32_t Advance(uint8_t character) const;
  int32_t TextWidth(std::string_view text) const;
  // The height of the first character of the range.
  int32_t TextHeight() const { return record_.glyphs[static_cast<size_t>(record_.first)].height; }

  const std::string& Name() const { return record_.name; }
  int32_t Size() const { return record_.size; }
  bool Bold() const { return record_.bold; }
  bool Italic() const { return record_.italic; }
  int32_t First() const { return record_.first; }
  int32_t Last() const { return record_.last; }
  // The sprite of a sprite font, -1 otherwise.
  int32_t Sprite() const { return sprite_; }
  const std::array<RGlyph, 256>& Glyphs() const { return record_.glyphs; }
  int32_t AtlasWidth() const { return record_.atlasWidth; }
  int32_t AtlasHeight() const { return record_.atlasHeight; }
  // Coverage values row by row from the top, 0 transparent to 255 opaque.
  const std::vector<uint8_t>& Atlas() const { return record_.atlas; }
  // -1 until graphics preparation makes the texture from the atlas.
  int32_t Texture() const { return texture_; }
  void SetTexture(int32_t texture) { texture_ = texture; }

 private:
  RFontRecord record_;
  int32_t sprite_ = -1;
  int32_t texture_ = -1;
};
