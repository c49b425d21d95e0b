/*
 * Stores code text through a byte permutation and compiles it. Create scrambles the text and
 * clears any tree, constant and executor form. Compile tokenizes, classifies, parses and checks in
 * that order, and installs the tree only when all of them succeed. GetText applies the inverse
 * table.
 */
#include "script/Code_Main.h"

#include <array>

#include "script/Code_Error.h"
#include "script/Code_Phase2.h"
#include "script/Code_Phase3.h"
#include "script/Code_Phase4.h"

namespace {

// Code text is kept in memory only through a fixed byte substitution (a permutation that keeps 0), so that it
// never sits in memory as plain text.
struct Scrambler {
  std::array<unsigned char, 256> forward{};
  std::array<unsigned char, 256> backward{};

  Scrambler() {
    for (int i = 0; i < 256; ++i) forward[i] = static_cast<unsigned char>(i);
    uint32_t state = 0x2545F491u;
    for (int i = 255; i > 1; --i) {  // shuffles 1..255
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // Here j lies in 1..i, so position 0 is never swapped and forward[0] stays 0. For example,
      // at i = 2, j is 1 or 2.
      int j = 1 + static_cast<int>(state % static_cast<uint32_t>(i));
      std::swap(forward[i], forward[j]);
    }
    // Inverting the permutation makes Translate with backward undo Translate with forward.
    for (int i = 0; i < 256; ++i) backward[forward[i]] = static_cast<unsigned char>(i);
  }
};

const Scrambler& TheScrambler() {
  static const Scrambler scrambler;
  return scrambler;
}

std::string Translate(std::string_view text, const std::array<unsigned char, 256>& table) {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
  return out;
}

}  // namespace

void CCode::Create(std::string_view text, bool isExpression) {
  kind_ = isExpression ? kExpression : kProgram;
  compiled_ = false;
  scrambled_ = Translate(text, TheScrambler().forward);
  root_ = RToken();
  constant_ = RValue();
  // A prepared form belongs to the old tree, so it is dropped with it.
  execForm_.reset();
}

std::string CCode::GetText() const { return Translate(scrambled_, TheScrambler().backward); }

bool CCode::Compile() {
  if (compiled_) {
    ClearCodeErrorPending();
    RecordCodeError(this, 1, "Internal Error: Recompiling compiled code.");
    return false;
  }
  RTokenList2 classified;
  {
    RTokenList1 tokens;
    if (!Tokenize(*this, tokens) || !Classify(*this, tokens, classified)) return false;
  }
  RToken root;
  const bool parsed =
      kind_ == kExpression ? ParseExpression(*this, classified, root) : ParseProgram(*this, classified, root);
  if (!parsed || !CheckTree(*this, root)) return false;
  // An expression that parses to one constant keeps its value for direct use.
  if (kind_ == kExpression && root.kind == Node::Constant) {
    kind_ = kConstantExpression;
    constant_ = root.value;
  }
  root_ = std::move(root);
  compiled_ = true;
  return true;
}
