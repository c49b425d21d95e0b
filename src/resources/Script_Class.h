// CScript: a named piece of game code that is called like a function. Its text stays scrambled in memory as
// it was stored in the game data; it is made plain only while it is compiled or asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/Code_Main.h"

class CStream;
class CSync;

constexpr int32_t kScriptVersion = 400;

// The script record as the game data stores it: version, then a compressed block holding the text as a
// String scrambled with the scripts' seed.
struct RScriptRecord {
  int32_t version = kScriptVersion;
  std::vector<uint8_t> textBlock;
};
// Loading fails for another version.
void Sync(CSync& s, RScriptRecord& record);

class CScript {
 public:
  static constexpr int32_t kVersion = kScriptVersion;

  // Reads the script record: version 400, then the compressed block holding the scrambled text, which is
  // kept as it is. Frees the text and code held before. False for another version.
  bool ReadScript(CStream& stream);
  // The plain text: a copy of the text block de-scrambled with the scripts' seed, read as a String. Empty
  // when there is no text block or the block does not hold a String.
  std::string ScriptText() const;
  // Makes the code from the text as a program and compiles it (the error is recorded on failure).
  bool CompileScript();

  const std::vector<uint8_t>& TextBlock() const { return textBlock_; }
  void SetTextBlock(std::vector<uint8_t> block) { textBlock_ = std::move(block); }
  CCode* Code() const { return code_.get(); }

 private:
  std::vector<uint8_t> textBlock_;
  std::unique_ptr<CCode> code_;
};

// The plain text of a text block under `seed`, or nothing when the block does not hold exactly one String.
bool DescrambleScriptText(const std::vector<uint8_t>& block, int32_t seed, std::string& text);
