#include "resources/Script_Seed.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <string_view>

#include "script/Code_Constant.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Main.h"
#include "script/Code_Phase1.h"
#include "script/Variable_Main.h"
#include "base/Support_Stream.h"

namespace {

// ---- The tables ----

constexpr int kExchanges = 10000;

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

// The exchange positions repeat with the period of i * a mod 254.
int ExchangePeriod(int a) { return 254 / std::gcd(a, 254); }

// A map of positions (where the value at each position is moved to) with its inverse, changed by one exchange
// of neighbouring positions before or after it in constant time.
class CPositionMap {
 public:
  explicit CPositionMap(const Permutation& after) : after_(after) {
    for (int position = 0; position < 256; ++position) before_[after_[position]] = static_cast<uint8_t>(position);
  }

  uint8_t operator[](uint8_t position) const { return after_[position]; }

  // The exchange of left and left + 1 happens first, then the map.
  void ExchangeBefore(int left) {
    std::swap(after_[left], after_[left + 1]);
    before_[after_[left]] = static_cast<uint8_t>(left);
    before_[after_[left + 1]] = static_cast<uint8_t>(left + 1);
  }
  // The map happens first, then the exchange of left and left + 1.
  void ExchangeAfter(int left) {
    std::swap(before_[left], before_[left + 1]);
    after_[before_[left]] = static_cast<uint8_t>(left);
    after_[before_[left + 1]] = static_cast<uint8_t>(left + 1);
  }

 private:
  Permutation after_;
  Permutation before_{};
};

// The map of positions of `count` exchanges from the parameters a and b.
Permutation ExchangeMap(int a, int b, int count) {
  const Permutation contents = Exchanges(a, b, count);
  Permutation after;
  for (int position = 0; position < 256; ++position) after[contents[position]] = static_cast<uint8_t>(position);
  return after;
}

// The permutation applied `exponent` times, through its cycles: each element moves that many places along its
// own cycle.
Permutation Power(const Permutation& base, int exponent) {
  Permutation power;
  std::array<bool, 256> placed{};
  std::array<uint8_t, 256> cycle;
  for (int start = 0; start < 256; ++start) {
    size_t length = 0;
    for (int x = start; !placed[x]; x = base[x]) {
      placed[x] = true;
      cycle[length++] = static_cast<uint8_t>(x);
    }
    for (size_t i = 0; i < length; ++i) power[cycle[i]] = cycle[(i + static_cast<size_t>(exponent)) % length];
  }
  return power;
}

// The tables of one parameter a whose b differ by multiples of a, taken in turn (b, b + a, b + 2a, ...), with
// the values their de-scrambling gives looked up one at a time, without building the tables. Their exchange
// positions are one cyclic sequence entered at successive places: the next table's exchanges are this one's
// without the first and with one more at the end. So the whole periods of the 10,000 exchanges (a power of
// one period's map) are conjugated by the first exchange, and the remaining exchanges lose it at their start
// and gain one at their end. Nearly every table fails at the first value asked for.
class CExchangeWalk {
 public:
  CExchangeWalk(int a, int firstB)
      : a_(a),
        b_(firstB),
        period_(ExchangePeriod(a)),
        rest_(kExchanges % period_),
        periods_(Power(ExchangeMap(a, firstB, period_), kExchanges / period_)),
        remaining_(ExchangeMap(a, firstB, rest_)) {
    lefts_.resize(period_);
    for (int k = 0; k < period_; ++k) lefts_[k] = ((k + 1) * a + firstB) % 254 + 1;
  }

  int B() const { return b_; }

  // Moves on to the table of b + a.
  void Next() {
    const int first = lefts_[start_];
    periods_.ExchangeBefore(first);
    periods_.ExchangeAfter(first);
    remaining_.ExchangeBefore(first);
    remaining_.ExchangeAfter(lefts_[(start_ + rest_) % period_]);
    start_ = (start_ + 1) % period_;
    b_ = (b_ + a_) % 254;
  }

  // The value the de-scrambling turns `value` into: the position the exchanges move it to.
  uint8_t Reverse(uint8_t value) const { return remaining_[periods_[value]]; }

 private:
  int a_;
  int b_;
  int period_;
  int rest_;
  CPositionMap periods_;
  CPositionMap remaining_;
  int start_ = 0;           // where the current table enters the sequence of exchanges
  std::vector<int> lefts_;  // the left position of each exchange of the sequence
};

// ---- What the texts ask of a table ----

bool IsPlain(uint8_t c) { return c >= 32 || c == '\r' || c == '\n' || c == '\t'; }

// The byte each stored byte of the lengths must become, and the stored bytes of the texts, which must become
// plain characters. Impossible when a block is too short to hold a length or two lengths disagree on a byte.
struct RDemands {
  std::array<int, 256> exact;
  std::vector<uint8_t> plain;
  std::vector<uint8_t> held;  // every byte the blocks hold
  std::vector<std::pair<uint8_t, uint8_t>> lengthBytes;  // the stored bytes of exact, other than 0, and their values
  bool possible = true;
};

RDemands DemandsOf(const ScriptBlocks& blocks) {
  RDemands demands;
  demands.exact.fill(-1);
  demands.exact[0] = 0;  // every table keeps 0
  std::array<bool, 256> inText{};
  for (const auto* block : blocks) {
    if (block->size() < 4) {
      demands.possible = false;
      return demands;
    }
    const uint32_t length = static_cast<uint32_t>(block->size() - 4);
    for (int k = 0; k < 4; ++k) {
      const int wanted = static_cast<int>(length >> (8 * k) & 0xFF);
      int& exact = demands.exact[(*block)[k]];
      if (exact >= 0 && exact != wanted) demands.possible = false;
      exact = wanted;
    }
    for (size_t i = 4; i < block->size(); ++i) inText[(*block)[i]] = true;
  }
  for (int c = 1; c < 256; ++c) {
    if (inText[c]) demands.plain.push_back(static_cast<uint8_t>(c));
    if (inText[c] || demands.exact[c] >= 0) demands.held.push_back(static_cast<uint8_t>(c));
    if (demands.exact[c] >= 0)
      demands.lengthBytes.emplace_back(static_cast<uint8_t>(c), static_cast<uint8_t>(demands.exact[c]));
  }
  return demands;
}

bool Meets(const CExchangeWalk& walk, const RDemands& demands) {
  for (const auto& [stored, wanted] : demands.lengthBytes)
    if (walk.Reverse(stored) != wanted) return false;
  return std::all_of(demands.plain.begin(), demands.plain.end(), [&](uint8_t c) { return IsPlain(walk.Reverse(c)); });
}

// ---- How well a reading reads ----

// How often characters appear in game code, per ten thousand characters (names, operators, blanks, comments
// and strings together); characters not listed, above 126, are rarer still.
struct RFrequency {
  std::string_view characters;
  double perTenThousand;
};
constexpr RFrequency kFrequencies[] = {
    {" ", 1200}, {"\n", 200}, {"\r", 180}, {"\t", 150}, {"e", 600}, {"t", 450}, {"a", 400}, {"r", 360},
    {"i", 350}, {"n", 340}, {"o", 310}, {"s", 300}, {"_", 250}, {"(", 205}, {")", 204}, {";", 200},
    {"l", 185}, {"=", 180}, {"c", 155}, {"d", 150}, {"p", 125}, {"u", 120}, {"0", 110}, {"m", 105},
    {"1", 100}, {"h", 98}, {",", 96}, {"g", 85}, {"x", 82}, {"y", 80}, {"f", 62}, {"b", 60}, {"2", 55},
    {"w", 52}, {".", 50}, {"\"", 48}, {"v", 44}, {"+", 42}, {"-", 40}, {"{", 39}, {"}", 38}, {"k", 30},
    {"/", 29}, {"5", 24}, {"3", 23}, {"*", 22}, {"<", 21}, {">", 20}, {"4", 19}, {"[", 18}, {"]", 18},
    {"'", 16}, {"6", 15}, {"8", 14}, {"9", 13}, {"7", 12}, {"!", 11}, {"&", 10}, {"|", 10}, {":", 10},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 9}, {"z", 8}, {"q", 7}, {"j", 6}, {"#", 2}, {"$", 2}, {"%", 1.5},
    {"?", 1.4}, {"@", 1.3}, {"\\", 1.2}, {"^", 1.1}, {"`", 1}, {"~", 1},
};
constexpr double kRareFrequency = 0.1;

// A sample of game code whose pairs of neighbouring characters, with those of every built-in name, teach
// the model which character follows which.
constexpr std::string_view kSampleCode =
    "// move towards the player when it can be seen\r\n"
    "if (distance_to_object(obj_player) < 200 && !collision_line(x, y, obj_player.x, obj_player.y, obj_wall, "
    "false, true))\r\n{\r\n\tdirection = point_direction(x, y, obj_player.x, obj_player.y);\r\n\tspeed = 4;\r\n"
    "}\r\nelse\r\n{\r\n\tspeed = 0;\r\n}\r\n"
    "var i, total;\r\ntotal = 0;\r\nfor (i = 0; i < argument0; i += 1)\r\n{\r\n    total += ds_list_find_value("
    "global.scores, i) * 2;\r\n}\r\nreturn total / max(1, argument0);\r\n"
    "/* the level is over: save the score and go on */\r\nglobal.score += 100;\r\nlives -= 1;\r\n"
    "if (keyboard_check(vk_left)) x -= 5; else if (keyboard_check(vk_right)) x += 5;\r\n"
    "with (obj_enemy) { hp = hp - other.damage; if hp <= 0 then instance_destroy(); }\r\n"
    "switch (state)\r\n{\r\n    case 1: image_index = 0; break;\r\n    case 2: image_speed = 0.5; break;\r\n"
    "    default: alarm[0] = room_speed * 3;\r\n}\r\n"
    "draw_text(10, 10, \"Score: \" + string(score));\r\nname = string_upper(string_copy(argument1, 1, 3));\r\n"
    "repeat (3) instance_create(random(room_width), 16, obj_star);\r\n"
    "while (place_meeting(x, y + 1, obj_block)) y -= 1;\r\ndo { n = n div 2; } until (n mod 2 == 1 or n < 1);\r\n"
    "exit;\r\n"
    "// when the enemy is hit, it turns red and then it is gone\n"
    "// check the next position; if there is a wall, stop and reset the timer\n"
    "hspeed = -hspeed;\nvspeed = min(vspeed + gravity, 12);\nscore = score + 10;\n";

// A model of game code as pairs of characters: the chance of each character after the one before it, blended
// with the chance of the character alone where the pair was seen seldom.
class CCodeModel {
 public:
  CCodeModel() {
    single_.fill(kRareFrequency);
    for (const RFrequency& f : kFrequencies)
      for (char c : f.characters) single_[static_cast<uint8_t>(c)] = f.perTenThousand;
    double sum = 0;
    for (double f : single_) sum += f;
    for (double& f : single_) f /= sum;
    Learn(kSampleCode);
    for (int id = 0; BuiltinFunctionAt(id) != nullptr; ++id) Learn(BuiltinFunctionName(id) + "(");
    for (int id = 0; id < BuiltinVariableCount(); ++id) Learn(BuiltinVariableName(id) + " ");
  }

  double Score(std::string_view text) const {
    double score = 0;
    uint8_t before = '\n';
    for (char c : text) {
      const uint8_t now = static_cast<uint8_t>(c);
      const double seen = totals_[before];
      const double trust = seen / (seen + kSeenWeight);
      const double pair = seen > 0 ? pairs_[before][now] / seen : 0.0;
      score += std::log(trust * pair + (1 - trust) * single_[now]);
      before = now;
    }
    return score;
  }

 private:
  // How many sightings of a character make its pairs count as much as the chance of characters alone.
  static constexpr double kSeenWeight = 20;

  void Learn(std::string_view text) {
    uint8_t before = '\n';
    for (char c : text) {
      const uint8_t now = static_cast<uint8_t>(c);
      pairs_[before][now] += 1;
      totals_[before] += 1;
      before = now;
    }
  }

  std::array<double, 256> single_{};
  std::array<std::array<float, 256>, 256> pairs_{};
  std::array<float, 256> totals_{};
};

// A name the language knows (keyword, built-in function or variable, constant, resource or script) counts
// this much per character on top of the model: a reading that turns names into known ones is far likelier
// the author's.
constexpr double kKnownNameWeight = 3.0;

bool IsKeyword(const RToken1& token) {
  return token.kind != Token::Name && !token.text.empty() &&
         std::all_of(token.text.begin(), token.text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool IsKnownName(const std::string& name) {
  int id = 0;
  RValue value;
  return FindFunction(name, id) || FindBuiltinVariable(name) >= 0 || FindConstant(name, value);
}

double NameScore(const std::string& text) {
  CCode code(text, false);
  RTokenList1 tokens;
  const bool read = Tokenize(code, tokens);
  ClearCodeErrorPending();
  if (!read) return 0;
  double score = 0;
  for (const RToken1& token : tokens)
    if (IsKeyword(token) || (token.kind == Token::Name && IsKnownName(token.text)))
      score += kKnownNameWeight * static_cast<double>(token.text.size());
  return score;
}

double ReadingScore(const CCodeModel& model, const std::vector<std::string>& texts) {
  double score = 0;
  for (const std::string& text : texts) score += model.Score(text) + NameScore(text);
  return score;
}

int CompilingCount(const std::vector<std::string>& texts) {
  int count = 0;
  for (const std::string& text : texts) {
    CCode code(text, false);
    count += code.Compile();
    ClearCodeErrorPending();
  }
  return count;
}

// ---- The readings ----

// A reading keeps its table, not its texts: the texts are made again where they are looked at, so that
// memory stays one copy of the texts however many tables read them as plain text.
struct RReading {
  ReverseTable reverse;
  int32_t seed;
  double score = 0;
  int compiling = -1;
};

std::vector<std::string> TextsUnder(const ScriptBlocks& blocks, const ReverseTable& reverse) {
  std::vector<std::string> texts;
  for (const auto* block : blocks) {
    std::string text(block->size() - 4, '\0');
    std::transform(block->begin() + 4, block->end(), text.begin(), [&](uint8_t c) { return static_cast<char>(reverse[c]); });
    texts.push_back(std::move(text));
  }
  return texts;
}

bool HoldsPlainText(const std::vector<uint8_t>& block, const ReverseTable& reverse) {
  if (block.size() < 4) return false;
  const uint32_t length = reverse[block[0]] | reverse[block[1]] << 8 | reverse[block[2]] << 16 |
                          static_cast<uint32_t>(reverse[block[3]]) << 24;
  return length == block.size() - 4 &&
         std::all_of(block.begin() + 4, block.end(), [&](uint8_t c) { return IsPlain(reverse[c]); });
}

// One reading per group of tables that read the texts alike: they agree on every byte the texts hold and
// differ only on others.
std::vector<RReading> PlainReadings(const ScriptBlocks& blocks) {
  std::vector<RReading> readings;
  const RDemands demands = DemandsOf(blocks);
  if (!demands.possible) return readings;
  std::set<std::vector<uint8_t>> seen;
  std::vector<uint8_t> reading(demands.held.size());
  // Every b is reached from one of the first gcd(a, 254) values by steps of a.
  for (int a = 0; a < 254; ++a) {
    const int classes = std::gcd(a, 254);
    for (int first = 0; first < classes; ++first) {
      CExchangeWalk walk(a, first);
      for (int t = 0; t < 254 / classes; ++t, walk.Next()) {
        if (!Meets(walk, demands)) continue;
        std::transform(demands.held.begin(), demands.held.end(), reading.begin(), [&](uint8_t c) { return walk.Reverse(c); });
        if (!seen.insert(reading).second) continue;
        readings.push_back({ReverseTableFor(a, walk.B()), SeedForTableParameters(a, walk.B())});
      }
    }
  }
  return readings;
}

// Scores are sums over the texts, added in text order; readings that hold the same pairs of characters in
// another order score the same up to the rounding of that order.
bool SameScore(double x, double y) { return std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x)); }

bool RanksAbove(const RReading& x, const RReading& y) {
  return x.compiling != y.compiling ? x.compiling > y.compiling : x.score > y.score && !SameScore(x.score, y.score);
}

}  // namespace

ReverseTable ReverseTableFor(int a, int b) {
  // The 10,000 exchanges are a power of one period's permutation followed by the first exchanges of a
  // period: a few hundred steps instead of ten thousand.
  const int period = ExchangePeriod(a);
  const Permutation forward =
      Compose(Power(Exchanges(a, b, period), kExchanges / period), Exchanges(a, b, kExchanges % period));
  ReverseTable reverse;
  for (int i = 0; i < 256; ++i) reverse[forward[i]] = static_cast<uint8_t>(i);
  return reverse;
}

int32_t SeedForTableParameters(int a, int b) {
  // A seed s >= 0 gives a = s mod 250 + 6 (6 to 255) and b = s div 250; a of 2 to 5 needs s mod 250 of -4
  // to -1, where a negative s div 250 (b - 256) is corrected back to b.
  if (a >= 6) return b * 250 + (a - 6);
  if (a <= 1) return b * 250 + (a + 248);
  return (b - 256) * 250 - (6 - a);
}

std::optional<int32_t> FindScriptSeed(const ScriptBlocks& blocks, int32_t preferred) {
  const ReverseTable preferredTable = BuildScrambleTables(preferred).reverse;
  if (std::all_of(blocks.begin(), blocks.end(), [&](auto* b) { return HoldsPlainText(*b, preferredTable); }))
    return preferred;
  std::vector<RReading> readings = PlainReadings(blocks);
  if (readings.empty()) return std::nullopt;
  const auto model = std::make_unique<CCodeModel>();
  for (RReading& r : readings) r.score = ReadingScore(*model, TextsUnder(blocks, r.reverse));
  std::stable_sort(readings.begin(), readings.end(), [](auto& x, auto& y) { return x.score > y.score; });
  // Compiling is the costly test, so it goes in order of score and stops once a reading compiles every text:
  // the readings after it can only tie or lose.
  const int all = static_cast<int>(blocks.size());
  const RReading* best = nullptr;
  for (RReading& r : readings) {
    if (best != nullptr && best->compiling == all && r.score < best->score && !SameScore(r.score, best->score)) break;
    r.compiling = CompilingCount(TextsUnder(blocks, r.reverse));
    if (best == nullptr || RanksAbove(r, *best)) best = &r;
  }
  const bool tied = std::any_of(readings.begin(), readings.end(), [&](const RReading& r) {
    return &r != best && r.compiling == best->compiling && SameScore(r.score, best->score);
  });
  if (tied) return std::nullopt;
  return best->seed;
}
