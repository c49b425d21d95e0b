// Records laid out byte by byte for tests, apart from the record descriptions the readers and gamepack
// share: a reader whose field order or field type is wrong fails against them, where a round trip through
// the shared description cannot show it. Only the primitive encodings are known here: Integer (4 bytes,
// little-endian), Real (8), Boolean (an Integer 1 or 0), String (an Integer length and the bytes),
// compressed block (an Integer length and one zlib stream) and image record.
#pragma once

#include <zlib.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "base/Support_Stream.h"

class CHandBytes {
 public:
  CHandBytes& Int(int32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    return *this;
  }
  CHandBytes& Ints(std::initializer_list<int32_t> values) {
    for (int32_t v : values) Int(v);
    return *this;
  }
  CHandBytes& Bool(bool v) { return Int(v ? 1 : 0); }
  CHandBytes& Real(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int shift = 0; shift < 64; shift += 8) bytes_.push_back(static_cast<uint8_t>(bits >> shift));
    return *this;
  }
  CHandBytes& Str(std::string_view text) {
    Int(static_cast<int32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  CHandBytes& Compressed(std::span<const uint8_t> content) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::vector<uint8_t> packed(size);
    compress(packed.data(), &size, content.data(), static_cast<uLong>(content.size()));
    Int(static_cast<int32_t>(size));
    bytes_.insert(bytes_.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    return *this;
  }
  // An image record (version 540, present) of 0xAARRGGBB pixels, rows from the top.
  CHandBytes& Image(int32_t width, int32_t height, std::span<const uint32_t> pixels) {
    Ints({540}).Bool(true).Ints({width, height});
    CHandBytes content;
    for (uint32_t p : pixels) content.Int(static_cast<int32_t>(p));
    return Compressed(content.bytes_);
  }
  CHandBytes& Append(const CHandBytes& more) {
    bytes_.insert(bytes_.end(), more.bytes_.begin(), more.bytes_.end());
    return *this;
  }

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  CStream Stream() const { return CStream(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};
