// Reading the JSON project: an object reader that checks the type of every value and reports keys that no
// one asked for, so that a misspelt key is an error instead of being silently ignored.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GamePack_Project.h"
#include "GamePack_Slots.h"
#include "base/Graphics_Bitmap32.h"

namespace gamepack {

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);

class ObjectReader {
 public:
  ObjectReader(const nlohmann::json& object, std::string where, std::filesystem::path folder);

  const nlohmann::json* Find(const std::string& key);
  std::string Where(const std::string& key) const { return where_ + "." + key; }
  const std::filesystem::path& Folder() const { return folder_; }

  void Read(const std::string& key, bool& out);
  void Read(const std::string& key, int32_t& out);
  void Read(const std::string& key, double& out);
  void Read(const std::string& key, std::string& out);
  // A picture file beside the project, stored as the BMP file the game data holds.
  void Read(const std::string& key, Picture& out);
  // An image: a picture file beside the project (PNG, BMP, ...), or an object with `width`, `height` and
  // `pixels`, a list of width x height colours 0xAARRGGBB row by row from the top.
  std::optional<CBitmap32> ReadImage(const std::string& key);
  // The same from a value found elsewhere (a list element), `where` naming it in messages.
  CBitmap32 Image(const nlohmann::json& value, const std::string& where) const;
  // The bytes of a file beside the project named by a string value.
  std::optional<std::vector<uint8_t>> ReadFile(const std::string& key);

  // A list of objects, each read by `readItem(reader, item)`.
  template <class Item, class ReadItem>
  void ReadList(const std::string& key, std::vector<Item>& out, ReadItem readItem) {
    const nlohmann::json* list = Find(key);
    if (!list) return;
    if (!list->is_array()) throw GamePackError(Where(key) + " must be a list");
    for (size_t i = 0; i < list->size(); ++i) {
      ObjectReader r((*list)[i], Where(key) + "[" + std::to_string(i) + "]", folder_);
      Item item;
      readItem(r, item);
      r.Finish();
      out.push_back(std::move(item));
    }
  }
  // A list of resource slots: null for an empty slot, else an object with the resource's `name` and the
  // record's keys, which `readRecord(reader, record)` reads.
  template <class Record, class ReadRecord>
  void ReadSlots(const std::string& key, std::vector<Slot<Record>>& out, ReadRecord readRecord) {
    const nlohmann::json* list = Find(key);
    if (!list) return;
    if (!list->is_array()) throw GamePackError(Where(key) + " must be a list");
    for (size_t i = 0; i < list->size(); ++i) {
      if ((*list)[i].is_null()) {
        out.emplace_back();
        continue;
      }
      ObjectReader r((*list)[i], Where(key) + "[" + std::to_string(i) + "]", folder_);
      std::string name;
      r.Read("name", name);
      Record record;
      readRecord(r, record);
      r.Finish();
      out.emplace_back(std::in_place, std::move(name), std::move(record));
    }
  }

  // Reports the first key that no one asked for.
  void Finish() const;

  static int32_t Integer(const nlohmann::json& v, const std::string& where);
  static std::string Text(const nlohmann::json& v, const std::string& where);

 private:
  const nlohmann::json& object_;
  std::string where_;
  std::filesystem::path folder_;
  std::set<std::string> asked_;
};

}  // namespace gamepack
