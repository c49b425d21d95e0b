// CStream: the memory stream through which every byte of the game data, saved games and saved data
// structures passes. It knows the primitive encodings (little-endian Integer, Real, Boolean, String, Block,
// Compressed block), the two de-scrambling routines and the hexadecimal text form.
//
// A read that would run past the end, a negative block length or a damaged zlib stream throws CStreamError;
// the loading sequence catches it and reports the game file as corrupted, and every other reader of
// untrusted data (saved games, text forms) catches it at its own boundary.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class CStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The forward (scrambling) table F and its inverse R, built from a seed.
struct ScrambleTables {
  std::array<uint8_t, 256> forward;
  std::array<uint8_t, 256> reverse;
};
ScrambleTables BuildScrambleTables(int32_t seed);

class CStream {
 public:
  CStream() = default;
  explicit CStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

  // The memory stream underneath.
  size_t Size() const { return data_.size(); }
  size_t Position() const { return pos_; }
  void SetPosition(size_t pos) { pos_ = pos; }
  // Bytes between the position and the end (0 when the position lies past the end).
  size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  uint8_t* Memory() { return data_.data(); }
  const uint8_t* Memory() const { return data_.data(); }
  const std::vector<uint8_t>& Bytes() const { return data_; }
  std::vector<uint8_t> TakeBytes();
  void Clear();
  void ReadBytes(void* dst, size_t n);
  void WriteBytes(const void* src, size_t n);
  void SkipBytes(size_t n);
  // Loads a whole file (position 0); false when it cannot be read.
  bool LoadFromFile(const std::string& path);
  // Writes the whole content to a new file beside `path` and renames it over `path`, so that a failed
  // write never destroys what was there.
  bool SaveToFile(const std::string& path) const;

  // Primitives.
  int32_t ReadInteger();
  double ReadReal();
  bool ReadBoolean();
  std::string ReadString();
  std::unique_ptr<CStream> ReadBlock();
  std::unique_ptr<CStream> ReadCompressedBlock();

  void WriteInteger(int32_t v);
  void WriteReal(double v);
  void WriteBoolean(bool v);
  void WriteString(std::string_view s);
  void WriteBlock(std::span<const uint8_t> bytes);
  // Deflates `bytes` into one zlib stream and writes it as a compressed block.
  void WriteCompressedBlock(std::span<const uint8_t> bytes);

  // De-scrambling in place; the position does not move. A length of 0 or less means "to the end".
  void Descramble(int32_t seed, int64_t start, int64_t length);
  void DescramblePositional(int32_t seed, int64_t start, int64_t length);
  // The exact inverses, used by the tools that write game data.
  void Scramble(int32_t seed, int64_t start, int64_t length);
  void ScramblePositional(int32_t seed, int64_t start, int64_t length);

  // Hexadecimal text form of the whole content.
  std::string SaveToHex() const;
  // Clears, then writes one byte per pair of hex digits (a last unpaired character is ignored) and sets the
  // position to 0. A pair that is not two hex digits throws CStreamError; the bytes before it stay.
  void LoadFromHex(std::string_view text);

  // Writes that would make the stream longer than `limit` bytes write nothing and mark the stream overflowed,
  // so that a text form too long to keep is found out without building it.
  void SetWriteLimit(size_t limit) { limit_ = limit; }
  bool Overflowed() const { return overflowed_; }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  size_t limit_ = SIZE_MAX;
  bool overflowed_ = false;
};

// Inflates one complete zlib stream; throws CStreamError when it is damaged or incomplete.
std::vector<uint8_t> InflateZlib(std::span<const uint8_t> compressed);
std::vector<uint8_t> DeflateZlib(std::span<const uint8_t> plain);

// Whether `count` items of at least `minBytes` bytes each can still follow in the stream. A count read from
// the data is checked this way before anything is allocated for it, so a damaged count cannot ask for more
// memory than the data could describe.
inline bool CountFits(const CStream& stream, int32_t count, size_t minBytes) {
  return count >= 0 && static_cast<size_t>(count) <= stream.Remaining() / minBytes;
}
