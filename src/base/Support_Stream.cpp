/*
 * Holds a byte buffer with one cursor that both reads and writes use: integers and reals are
 * little-endian, strings and blocks carry a 32-bit length before their bytes, and compressed
 * blocks are zlib data inside such a block. A read beyond the bytes left throws CStreamError,
 * while a write beyond the limit only sets the overflow flag. Seeded byte tables scramble and
 * descramble ranges of the buffer in place. The buffer can also be loaded from or saved to a file
 * or a hexadecimal text.
 */
#include "base/Support_Stream.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>

// Example: seed 1000 gives a = 6 and b = 4; seed -100 gives a = -94 + 256 = 162 and b = 0.
ScrambleTables BuildScrambleTables(int32_t seed) {
  // Divisions truncate toward zero and remainders take the sign of the dividend, as the data was made with.
  int64_t a = seed % 250 + 6;
  if (a < 0) a += 256;
  int64_t b = seed / 250;
  if (b < 0) b += 256;
  ScrambleTables t;
  for (int i = 0; i < 256; ++i) t.forward[i] = static_cast<uint8_t>(i);
  for (int64_t i = 1; i <= 10000; ++i) {
    // Seeds at or below -64,250 leave b negative; a remainder that is never negative keeps the exchange
    // inside the table and gives every other seed exactly the table it always had.
    int64_t r = (i * a + b) % 254;
    if (r < 0) r += 254;
    // r runs over 0..253, so the swapped places are 1..255; place 0 is never moved, which is why
    // reverse[0] is set to 0 directly.
    std::swap(t.forward[r + 1], t.forward[r + 2]);
  }
  t.reverse[0] = 0;
  // reverse undoes forward: forward[i] = j gives reverse[j] = i.
  for (int i = 1; i < 256; ++i) t.reverse[t.forward[i]] = static_cast<uint8_t>(i);
  return t;
}

// Hands the bytes to the caller and rewinds the cursor; the stream's own vector is moved out.
std::vector<uint8_t> CStream::TakeBytes() {
  pos_ = 0;
  return std::move(data_);
}

void CStream::Clear() {
  data_.clear();
  pos_ = 0;
}

void CStream::ReadBytes(void* dst, size_t n) {
  if (n > Remaining()) throw CStreamError("read past the end of the stream");
  if (n) std::memcpy(dst, data_.data() + pos_, n);
  pos_ += n;
}

void CStream::SkipBytes(size_t n) {
  if (n > Remaining()) throw CStreamError("read past the end of the stream");
  pos_ += n;
}

void CStream::WriteBytes(const void* src, size_t n) {
  // Written as two tests so that pos_ + n cannot wrap; with limit_ 100, pos_ 98 and n 4, 98 > 96
  // refuses the write, which is dropped whole rather than cut short.
  if (n > limit_ || pos_ > limit_ - n) {
    overflowed_ = true;
    return;
  }
  // A write at a cursor inside the data overwrites from there and grows the buffer only by what
  // passes the end.
  if (pos_ + n > data_.size()) data_.resize(pos_ + n);
  if (n) std::memcpy(data_.data() + pos_, src, n);
  pos_ += n;
}

bool CStream::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Read in large pieces: a game file is megabytes long. A folder opens but cannot be read (bad).
  std::vector<uint8_t> bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) bytes.insert(bytes.end(), chunk, chunk + in.gcount());
  if (in.bad()) return false;
  data_ = std::move(bytes);
  pos_ = 0;
  return true;
}

bool CStream::SaveToFile(const std::string& path) const {
  // Writes beside the target and renames over it, so a failed write leaves the old file as it was
  // and removes the partial one.
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data_.data()), static_cast<std::streamsize>(data_.size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

int32_t CStream::ReadInteger() {
  uint8_t b[4];
  ReadBytes(b, 4);
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

double CStream::ReadReal() {
  uint8_t b[8];
  ReadBytes(b, 8);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// Any positive integer is true; 0 and negatives are false.
bool CStream::ReadBoolean() { return ReadInteger() > 0; }

std::string CStream::ReadString() {
  const int32_t n = ReadInteger();
  // A zero or negative length reads as the empty string, with no bytes taken after the length.
  if (n <= 0) return {};
  if (static_cast<size_t>(n) > Remaining()) throw CStreamError("string runs past the end of the stream");
  std::string s(reinterpret_cast<const char*>(data_.data() + pos_), static_cast<size_t>(n));
  pos_ += static_cast<size_t>(n);
  return s;
}

std::unique_ptr<CStream> CStream::ReadBlock() {
  const int32_t n = ReadInteger();
  if (n < 0 || static_cast<size_t>(n) > Remaining()) throw CStreamError("bad block length");
  // The block gets its own copy of the n bytes, with its own cursor at 0.
  auto block = std::make_unique<CStream>(std::vector<uint8_t>(data_.begin() + pos_, data_.begin() + pos_ + n));
  pos_ += static_cast<size_t>(n);
  return block;
}

std::unique_ptr<CStream> CStream::ReadCompressedBlock() {
  const int32_t n = ReadInteger();
  if (n < 0 || static_cast<size_t>(n) > Remaining()) throw CStreamError("bad compressed block length");
  std::span<const uint8_t> packed(data_.data() + pos_, static_cast<size_t>(n));
  pos_ += static_cast<size_t>(n);
  // A zero length gives an empty stream without calling zlib.
  if (n == 0) return std::make_unique<CStream>();
  return std::make_unique<CStream>(InflateZlib(packed));
}

void CStream::WriteInteger(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
  WriteBytes(b, 4);
}

void CStream::WriteReal(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
  WriteBytes(b, 8);
}

void CStream::WriteBoolean(bool v) { WriteInteger(v ? 1 : 0); }

void CStream::WriteString(std::string_view s) {
  WriteInteger(static_cast<int32_t>(s.size()));
  WriteBytes(s.data(), s.size());
}

void CStream::WriteBlock(std::span<const uint8_t> bytes) {
  WriteInteger(static_cast<int32_t>(bytes.size()));
  WriteBytes(bytes.data(), bytes.size());
}

// Stored as a block of the deflated bytes, the form ReadCompressedBlock reads back.
void CStream::WriteCompressedBlock(std::span<const uint8_t> bytes) { WriteBlock(DeflateZlib(bytes)); }

namespace {

// The range [start, end) of a de-scrambling call, clipped to the stream.
std::pair<size_t, size_t> ScrambleRange(size_t size, int64_t start, int64_t length) {
  if (start < 0) start = 0;
  const size_t first = std::min(static_cast<size_t>(start), size);
  size_t last = size;
  // Example with size 10 and start 4: length 3 gives [4, 7), while a length of 0, a negative
  // length, or a length of 6 or more runs to the end, [4, 10).
  if (length > 0 && static_cast<uint64_t>(length) < size - first) last = first + static_cast<size_t>(length);
  return {first, last};
}

}  // namespace

void CStream::Descramble(int32_t seed, int64_t start, int64_t length) {
  const ScrambleTables t = BuildScrambleTables(seed);
  auto [first, last] = ScrambleRange(data_.size(), start, length);
  for (size_t p = first; p < last; ++p) data_[p] = t.reverse[data_[p]];
}

void CStream::DescramblePositional(int32_t seed, int64_t start, int64_t length) {
  const ScrambleTables t = BuildScrambleTables(seed);
  auto [first, last] = ScrambleRange(data_.size(), start, length);
  // The inverse of ScramblePositional: the table is undone first, then the low byte of the place
  // is taken off, modulo 256.
  for (size_t p = first; p < last; ++p) data_[p] = static_cast<uint8_t>(t.reverse[data_[p]] - (p & 0xFF));
}

void CStream::Scramble(int32_t seed, int64_t start, int64_t length) {
  const ScrambleTables t = BuildScrambleTables(seed);
  auto [first, last] = ScrambleRange(data_.size(), start, length);
  for (size_t p = first; p < last; ++p) data_[p] = t.forward[data_[p]];
}

void CStream::ScramblePositional(int32_t seed, int64_t start, int64_t length) {
  const ScrambleTables t = BuildScrambleTables(seed);
  auto [first, last] = ScrambleRange(data_.size(), start, length);
  // The low byte of the position is added before the table, so equal bytes at different places
  // come out different; the sum wraps modulo 256.
  for (size_t p = first; p < last; ++p) data_[p] = t.forward[static_cast<uint8_t>(data_[p] + (p & 0xFF))];
}

std::string CStream::SaveToHex() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Two upper-case digits per byte, high nibble first.
  std::string text(data_.size() * 2, '0');
  for (size_t i = 0; i < data_.size(); ++i) {
    text[2 * i] = kDigits[data_[i] >> 4];
    text[2 * i + 1] = kDigits[data_[i] & 0xF];
  }
  return text;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

void CStream::LoadFromHex(std::string_view text) {
  Clear();
  data_.reserve(text.size() / 2);
  // A lone last character is ignored; a pair that is not hexadecimal throws, with the bytes before
  // it already kept.
  for (size_t k = 0; k + 1 < text.size(); k += 2) {
    const int hi = HexDigit(text[k]), lo = HexDigit(text[k + 1]);
    if (hi < 0 || lo < 0) throw CStreamError("not a hexadecimal pair");
    data_.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  pos_ = 0;
}

std::vector<uint8_t> InflateZlib(std::span<const uint8_t> compressed) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw CStreamError("zlib could not start");
  z.next_in = const_cast<Bytef*>(compressed.data());
  z.avail_in = static_cast<uInt>(compressed.size());
  std::vector<uint8_t> out;
  constexpr size_t kChunk = 32768;
  // No block of a game comes near this; a damaged or hostile block that claims more is refused before it
  // can exhaust memory.
  constexpr size_t kMaxInflated = size_t(1) << 30;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    const size_t used = out.size();
    // Checked before each new chunk, so the output stops within one chunk beyond the limit.
    if (used >= kMaxInflated) {
      inflateEnd(&z);
      throw CStreamError("compressed block inflates beyond the limit");
    }
    out.resize(used + kChunk);
    z.next_out = out.data() + used;
    z.avail_out = kChunk;
    rc = inflate(&z, Z_NO_FLUSH);
    // Trimmed to what inflate produced in this round.
    out.resize(used + kChunk - z.avail_out);
    // Input exhausted before the stream's end, or damaged data: the block is unusable.
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      throw CStreamError("damaged compressed block");
    }
    // Z_OK with no input left and room still free means the data ended before the zlib stream did.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      inflateEnd(&z);
      throw CStreamError("truncated compressed block");
    }
  }
  inflateEnd(&z);
  return out;
}

std::vector<uint8_t> DeflateZlib(std::span<const uint8_t> plain) {
  // compressBound is the largest size compress2 can produce for this input, so one call suffices;
  // the vector is then cut to the size written.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw CStreamError("zlib could not compress");
  out.resize(size);
  return out;
}
