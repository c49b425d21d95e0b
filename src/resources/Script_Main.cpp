#include "resources/Script_Main.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Function.h"
#include "startup/Extension_Main.h"
#include "startup/Support_Reset.h"

CResourceList<CScript>& Scripts() {
  static CRunnerState<CResourceList<CScript>> list("script");
  return *list;
}

namespace {

// The seed found in the game data; a new game starts from the fixed one.
struct RScriptSeed {
  int32_t seed = kScriptSeed;
};

int32_t& CurrentScriptSeed() {
  static CRunnerState<RScriptSeed> seed;
  return seed->seed;
}

// Whether `block`, mapped through `reverse`, is an Integer length equal to the rest of the block followed by
// plain text.
bool HoldsPlainText(const std::vector<uint8_t>& block, const ReverseTable& reverse) {
  if (block.size() < 4) return false;
  const uint32_t length = reverse[block[0]] | reverse[block[1]] << 8 | reverse[block[2]] << 16 |
                          static_cast<uint32_t>(reverse[block[3]]) << 24;
  if (length != block.size() - 4) return false;
  for (size_t i = 4; i < block.size(); ++i) {
    const uint8_t c = reverse[block[i]];
    if (c < 32 && c != '\r' && c != '\n' && c != '\t') return false;
  }
  return true;
}

// The text blocks that tell tables apart, longest first: an empty text reads the same under every table
// (0 maps to 0), and a long one rules out most tables at its first bytes.
std::vector<const std::vector<uint8_t>*> TellingBlocks() {
  std::vector<const std::vector<uint8_t>*> blocks;
  const auto& list = Scripts();
  for (int32_t i = 0; i < list.Count(); ++i)
    if (const CScript* script = list.Get(i); script && !script->TextBlock().empty())
      blocks.push_back(&script->TextBlock());
  std::stable_sort(blocks.begin(), blocks.end(), [](auto* x, auto* y) { return x->size() > y->size(); });
  return blocks;
}

bool FitsAll(const std::vector<const std::vector<uint8_t>*>& blocks, const ReverseTable& reverse) {
  return std::all_of(blocks.begin(), blocks.end(), [&](auto* b) { return HoldsPlainText(*b, reverse); });
}

// Whether every script compiles with its text read under `seed`.
bool AllCompile(int32_t seed) {
  const auto& list = Scripts();
  for (int32_t i = 0; i < list.Count(); ++i) {
    const CScript* script = list.Get(i);
    std::string text;
    if (!script || script->TextBlock().empty()) continue;
    if (!DescrambleScriptText(script->TextBlock(), seed, text)) return false;
    CCode code(text, false);
    if (!code.Compile()) return false;
  }
  return true;
}

using Permutation = std::array<uint8_t, 256>;

Permutation Identity() {
  Permutation p;
  for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
  return p;
}

// The table after the first `count` exchanges of the table building with parameters a and b.
Permutation Exchanges(int a, int b, int count) {
  Permutation p = Identity();
  for (int i = 1; i <= count; ++i) {
    const int r = (i * a + b) % 254;
    std::swap(p[r + 1], p[r + 2]);
  }
  return p;
}

Permutation Compose(const Permutation& x, const Permutation& y) {
  Permutation z;
  for (int i = 0; i < 256; ++i) z[i] = x[y[i]];
  return z;
}

}  // namespace

ReverseTable ReverseTableFor(int a, int b) {
  // The exchange positions repeat with the period of i * a mod 254, so the 10,000 exchanges are a power of
  // one period's permutation followed by the first exchanges of a period: a few hundred steps instead of
  // ten thousand, which makes trying every table affordable.
  constexpr int kExchanges = 10000;
  const int period = 254 / std::gcd(a, 254);
  Permutation cycle = Exchanges(a, b, period);
  Permutation power = Identity();
  for (int k = kExchanges / period; k > 0; k >>= 1) {
    if (k & 1) power = Compose(power, cycle);
    cycle = Compose(cycle, cycle);
  }
  const Permutation forward = Compose(power, Exchanges(a, b, kExchanges % period));
  ReverseTable reverse;
  for (int i = 0; i < 256; ++i) reverse[forward[i]] = static_cast<uint8_t>(i);
  return reverse;
}

int32_t ScriptSeed() { return CurrentScriptSeed(); }
void SetScriptSeed(int32_t seed) { CurrentScriptSeed() = seed; }

int32_t SeedForTableParameters(int a, int b) {
  // A seed s >= 0 gives a = s mod 250 + 6 (6 to 255) and b = s div 250; a of 2 to 5 needs s mod 250 of -4
  // to -1, where a negative s div 250 (b - 256) is corrected back to b.
  if (a >= 6) return b * 250 + (a - 6);
  if (a <= 1) return b * 250 + (a + 248);
  return (b - 256) * 250 - (6 - a);
}

bool ChooseScriptSeed() {
  const auto blocks = TellingBlocks();
  if (FitsAll(blocks, BuildScrambleTables(kScriptSeed).reverse)) {
    SetScriptSeed(kScriptSeed);
    return true;
  }
  // Tables that agree on every byte the texts hold read them alike, so a table is kept once per reading.
  std::array<bool, 256> used{};
  for (const auto* block : blocks)
    for (uint8_t c : *block) used[c] = true;
  std::vector<std::pair<ReverseTable, int32_t>> fitting;
  auto sameReading = [&](const ReverseTable& x, const ReverseTable& y) {
    for (int c = 0; c < 256; ++c)
      if (used[c] && x[c] != y[c]) return false;
    return true;
  };
  for (int a = 0; a < 254; ++a) {
    for (int b = 0; b < 254; ++b) {
      const ReverseTable reverse = ReverseTableFor(a, b);
      if (!FitsAll(blocks, reverse)) continue;
      if (std::none_of(fitting.begin(), fitting.end(), [&](const auto& f) { return sameReading(f.first, reverse); }))
        fitting.emplace_back(reverse, SeedForTableParameters(a, b));
    }
  }
  if (fitting.size() > 1) std::erase_if(fitting, [](const auto& f) { return !AllCompile(f.second); });
  if (fitting.size() != 1) return false;
  SetScriptSeed(fitting.front().second);
  return true;
}

bool ReadScriptSection(CStream& stream) {
  SetScriptSeed(kScriptSeed);
  if (!Scripts().ReadSlots(stream, [](CStream& s, CScript& script) { return script.ReadScript(s); }))
    return false;
  if (ChooseScriptSeed()) return true;
  Scripts().Clear();
  return false;
}

namespace {

bool FindScriptFunction(std::string_view name, int& index) {
  index = FindScript(name);
  return index >= 0;
}

}  // namespace

bool CallScriptOrExtension(int id, CInstance* self, CInstance* other, int argc, RValue* args, RValue& result) {
  if (id >= kExtensionIdBase) return CallExtension(id - kExtensionIdBase, self, other, result, args, argc);
  return CallScript(id - kScriptIdBase, self, other, result, args, argc);
}

void InstallScriptCalls() {
  SetScriptNameLookup(FindScriptFunction);
  SetScriptCallHandler(CallScriptOrExtension);
}

bool CompileScripts() {
  for (int32_t i = 0; i < Scripts().Count(); ++i) {
    CScript* script = GetScript(i);
    if (script == nullptr || script->CompileScript()) continue;
    ShowError("COMPILATION ERROR in Script: " + ScriptName(i) + "\r" + RecordedCodeError(), true);
    ClearCodeErrorPending();
    return false;
  }
  return true;
}
