/*
 * Reads a JSON project through ObjectReader, which wraps one JSON object, converts each value to
 * the target type or throws GamePackError naming its path, and records every key it looks up.
 * Nested objects and list items get their own readers, with a longer path and the same folder.
 * Finish, called after all reads, rejects any key that was never looked up. Files and pictures
 * named in the project are resolved against that folder.
 */
#include "GamePack_Json.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "GamePack_Writer.h"
#include "platform/PictureFile.h"

using nlohmann::json;

namespace gamepack {

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw GamePackError("cannot read " + path.string());
  // Reads the whole stream as bytes; an empty file gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ObjectReader::ObjectReader(const json& object, std::string where, std::filesystem::path folder)
    : object_(object), where_(std::move(where)), folder_(std::move(folder)) {
  if (!object_.is_object()) throw GamePackError(where_ + " must be an object");
}

const json* ObjectReader::Find(const std::string& key) {
  // Recorded before the lookup, so any key a caller probes is accepted by Finish.
  asked_.insert(key);
  const auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

// Every Read overload leaves out unchanged when the key is absent, so callers set defaults
// beforehand.
void ObjectReader::Read(const std::string& key, bool& out) {
  if (const json* v = Find(key)) {
    if (!v->is_boolean()) throw GamePackError(Where(key) + " must be true or false");
    out = v->get<bool>();
  }
}

void ObjectReader::Read(const std::string& key, int32_t& out) {
  if (const json* v = Find(key)) out = Integer(*v, Where(key));
}

void ObjectReader::Read(const std::string& key, double& out) {
  if (const json* v = Find(key)) {
    if (!v->is_number()) throw GamePackError(Where(key) + " must be a number");
    out = v->get<double>();
  }
}

void ObjectReader::Read(const std::string& key, std::string& out) {
  if (const json* v = Find(key)) out = Text(*v, Where(key));
}

void ObjectReader::Read(const std::string& key, Picture& out) {
  if (const json* v = Find(key)) {
    const std::filesystem::path path = folder_ / Text(*v, Where(key));
    const std::unique_ptr<CBitmap32> image = LoadPictureFile(path.string());
    if (!image) throw GamePackError(Where(key) + ": cannot read the picture " + path.string());
    // Whatever format the file has, the stored picture is re-encoded as BMP.
    out = EncodeBmp(*image);
  }
}

std::optional<CBitmap32> ObjectReader::ReadImage(const std::string& key) {
  const json* v = Find(key);
  if (!v) return std::nullopt;
  return Image(*v, Where(key));
}

CBitmap32 ObjectReader::Image(const json& v, const std::string& where) const {
  if (v.is_string()) {
    const std::filesystem::path path = folder_ / Text(v, where);
    const std::unique_ptr<CBitmap32> image = LoadPictureFile(path.string());
    if (!image) throw GamePackError(where + ": cannot read the picture " + path.string());
    return std::move(*image);
  }
  // The object form is read by a nested reader, so its unknown keys are reported before the size
  // checks run.
  ObjectReader r(v, where, folder_);
  int32_t width = 0, height = 0;
  r.Read("width", width);
  r.Read("height", height);
  const json* pixels = r.Find("pixels");
  r.Finish();
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    throw GamePackError(where + ": width and height must be between 1 and 16384");
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (!pixels || !pixels->is_array() || pixels->size() != count)
    throw GamePackError(r.Where("pixels") + " must be a list of width x height colours");
  std::vector<uint32_t> colours(count);
  for (size_t i = 0; i < count; ++i) {
    const json& c = (*pixels)[i];
    // Negative or fractional values fail is_number_unsigned, and values above 32 bits are rejected
    // before the narrowing cast.
    if (!c.is_number_unsigned() || c.get<uint64_t>() > 0xFFFFFFFFu)
      throw GamePackError(r.Where("pixels") + "[" + std::to_string(i) + "] must be a colour 0xAARRGGBB");
    colours[i] = static_cast<uint32_t>(c.get<uint64_t>());
  }
  return CBitmap32(width, height, std::move(colours));
}

std::optional<std::vector<uint8_t>> ObjectReader::ReadFile(const std::string& key) {
  const json* v = Find(key);
  if (!v) return std::nullopt;
  return ReadWholeFile(folder_ / Text(*v, Where(key)));
}

void ObjectReader::Finish() const {
  for (const auto& [key, value] : object_.items())
    if (!asked_.count(key)) throw GamePackError(Where(key) + " is not a known key");
}

int32_t ObjectReader::Integer(const json& v, const std::string& where) {
  if (!v.is_number_integer()) throw GamePackError(where + " must be an integer");
  // Unsigned and signed storage are checked separately; e.g. 3000000000 is stored unsigned and
  // fails, while -5 passes the signed range.
  const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                                           : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                                 v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) throw GamePackError(where + " does not fit in 32 bits");
  return static_cast<int32_t>(v.get<int64_t>());
}

std::string ObjectReader::Text(const json& v, const std::string& where) {
  if (!v.is_string()) throw GamePackError(where + " must be a string");
  try {
    // A conversion failure is rethrown with the value's path prefixed to its message.
    return Utf8ToGameText(v.get_ref<const std::string&>());
  } catch (const GamePackError& e) {
    throw GamePackError(where + ": " + e.what());
  }
}

}  // namespace gamepack
