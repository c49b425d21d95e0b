#include "platform/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/TextEncoding.h"

namespace {

// Groups deeper than this keep the style of the deepest one kept; their closing braces are still counted.
constexpr size_t kMaxKeptDepth = 256;
// Numbers of control words are held to this size, so that no digit run overflows.
constexpr int64_t kMaxParameter = 1 << 30;
constexpr int32_t kMinPixelSize = 4, kMaxPixelSize = 200;

// Destinations whose contents are not text of the document.
constexpr std::string_view kSkippedDestinations[] = {
    "fonttbl", "stylesheet", "info", "pict", "object", "header", "footer", "headerl", "headerr", "footerl",
    "footerr", "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata", "latentstyles",
    "datastore", "fldinst", "filetbl", "revtbl", "operator", "author", "title", "comment",
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What a group carries: the character style, whether its text is skipped, the number of characters that
// stand in for each Unicode escape, and whether it is the colour table.
struct RGroupState {
  RTextStyle style;
  bool skip = false;
  bool colorTable = false;
  int64_t unicodeSkip = 1;
};

class Reader {
 public:
  explicit Reader(std::string_view source) : src_(source) { doc_.paragraphs.emplace_back(); }

  RRichText Read() {
    while (pos_ < src_.size()) {
      const char c = src_[pos_++];
      if (c == '{') Open();
      else if (c == '}') Close();
      else if (c == '\\') Control();
      else if (c == ';' && state_.colorTable) EndColor();
      else if (c != '\r' && c != '\n') Character(static_cast<uint8_t>(c));
    }
    // The paragraph mark that ends the last paragraph opens none.
    if (doc_.paragraphs.size() > 1 && doc_.paragraphs.back().runs.empty()) doc_.paragraphs.pop_back();
    return std::move(doc_);
  }

 private:
  void Open() {
    ++depth_;
    if (stack_.size() < kMaxKeptDepth) stack_.push_back(state_);
    groupStart_ = true;
  }
  void Close() {
    if (depth_ == 0) return;
    if (depth_ <= stack_.size()) {
      state_ = stack_.back();
      stack_.pop_back();
    }
    --depth_;
  }

  // A control word or symbol after its backslash.
  void Control() {
    if (pos_ >= src_.size()) return;
    const char c = src_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      Symbol(c);
      return;
    }
    const size_t start = pos_;
    while (pos_ < src_.size() && std::isalpha(static_cast<unsigned char>(src_[pos_])) && pos_ - start < 32) ++pos_;
    const std::string_view word = src_.substr(start, pos_ - start);
    const bool hasParameter =
        pos_ < src_.size() && (src_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(src_[pos_])));
    const int64_t parameter = hasParameter ? Number() : 0;
    if (pos_ < src_.size() && src_[pos_] == ' ') ++pos_;  // the delimiting space belongs to the word
    const bool first = groupStart_;
    groupStart_ = false;
    Word(word, hasParameter, parameter, first);
  }

  int64_t Number() {
    const bool negative = src_[pos_] == '-';
    if (negative) ++pos_;
    int64_t value = 0;
    while (pos_ < src_.size() && std::isdigit(static_cast<unsigned char>(src_[pos_])))
      value = std::min(kMaxParameter, value * 10 + (src_[pos_++] - '0'));
    return negative ? -value : value;
  }

  void Symbol(char c) {
    groupStart_ = false;
    switch (c) {
      case '\'': {
        // Two hex digits; a shorter escape is dropped with the digits it has.
        const int hi = pos_ < src_.size() ? HexDigit(src_[pos_]) : -1;
        if (hi < 0) return;
        const int lo = ++pos_ < src_.size() ? HexDigit(src_[pos_]) : -1;
        if (lo < 0) return;
        ++pos_;
        if (pendingSkip_ > 0) {
          --pendingSkip_;
          return;
        }
        Emit(Cp1252ToCodePoint(static_cast<uint8_t>(hi * 16 + lo)));
        return;
      }
      case '*': state_.skip = true; return;  // an optional destination: none of those is read
      case '~': Emit(0xA0); return;
      case '_': Emit('-'); return;
      case '\\': case '{': case '}': Character(static_cast<uint8_t>(c)); return;
      case '\r': case '\n': Paragraph(); return;
      default: return;  // \- and other symbols draw nothing
    }
  }

  void Word(std::string_view word, bool hasParameter, int64_t parameter, bool firstInGroup) {
    const bool on = !hasParameter || parameter != 0;
    RTextStyle& style = state_.style;
    if (firstInGroup && std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
                            std::end(kSkippedDestinations)) {
      state_.skip = true;
    } else if (word == "colortbl") {
      state_.colorTable = true;
      state_.skip = true;
      colors_.clear();
      color_ = 0;
    } else if (word == "par" || word == "line") {
      Paragraph();
    } else if (word == "tab") {
      Emit('\t');
    } else if (word == "b") {
      style.bold = on;
    } else if (word == "i") {
      style.italic = on;
    } else if (word == "ul") {
      style.underline = on;
    } else if (word == "ulnone") {
      style.underline = false;
    } else if (word == "fs") {
      // Half-points to pixels at 96 to the inch.
      style.pixelSize = static_cast<int32_t>(std::clamp<int64_t>(parameter * 2 / 3, kMinPixelSize, kMaxPixelSize));
    } else if (word == "cf") {
      style.color = parameter >= 0 && static_cast<size_t>(parameter) < colors_.size() ? colors_[parameter] : 0;
    } else if (word == "plain") {
      style = RTextStyle{};
    } else if (word == "red" || word == "green" || word == "blue") {
      const int shift = word == "red" ? 0 : word == "green" ? 8 : 16;
      color_ |= static_cast<int32_t>(std::clamp<int64_t>(parameter, 0, 255)) << shift;
    } else if (word == "uc") {
      state_.unicodeSkip = std::clamp<int64_t>(parameter, 0, 8);
    } else if (word == "u") {
      Emit(static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter) & 0xFFFF);
      pendingSkip_ = state_.unicodeSkip;
    } else if (word == "bin") {
      // Binary data: skipped whole, however long it claims to be.
      pos_ += static_cast<size_t>(std::clamp<int64_t>(parameter, 0, static_cast<int64_t>(src_.size() - pos_)));
    }
  }

  void EndColor() {
    colors_.push_back(color_);
    color_ = 0;
  }

  void Character(uint8_t c) {
    groupStart_ = false;
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    Emit(Cp1252ToCodePoint(c));
  }

  void Emit(char32_t cp) {
    pendingSkip_ = 0;
    if (state_.skip || cp == 0) return;
    std::vector<RTextRun>& runs = doc_.paragraphs.back().runs;
    if (runs.empty() || !(runs.back().style == state_.style)) runs.push_back({{}, state_.style});
    AppendUtf8(runs.back().text, cp);
  }

  void Paragraph() {
    if (!state_.skip) doc_.paragraphs.emplace_back();
  }

  std::string_view src_;
  size_t pos_ = 0;
  size_t depth_ = 0;
  bool groupStart_ = false;
  int64_t pendingSkip_ = 0;
  RGroupState state_;
  std::vector<RGroupState> stack_;
  std::vector<int32_t> colors_;
  int32_t color_ = 0;
  RRichText doc_;
};

RRichText ReadPlainText(std::string_view source) {
  RRichText doc;
  doc.paragraphs.emplace_back();
  for (size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') ++i;
      doc.paragraphs.emplace_back();
      continue;
    }
    std::vector<RTextRun>& runs = doc.paragraphs.back().runs;
    if (runs.empty()) runs.emplace_back();
    AppendUtf8(runs.back().text, Cp1252ToCodePoint(static_cast<uint8_t>(c)));
  }
  return doc;
}

}  // namespace

std::string RRichText::PlainText() const {
  std::string out;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) out += '\n';
    for (const RTextRun& run : paragraphs[i].runs) out += run.text;
  }
  return out;
}

RRichText ReadRichText(std::string_view source) {
  if (!source.starts_with("{\\rtf")) return ReadPlainText(source);
  return Reader(source).Read();
}

namespace {

// Adds pieces to a line, joining a piece to the one before when it goes on in the same run.
void AppendPieces(RWrapLine& line, const RWrapLine& pieces) {
  for (const RWrapPiece& piece : pieces) {
    if (!line.empty() && line.back().run == piece.run && line.back().end == piece.begin)
      line.back().end = piece.end;
    else
      line.push_back(piece);
  }
}

// Lines filled word by word: a word goes on across runs up to the next space; the spaces before it go on its
// line only when it stays on the line they end.
class CLineFiller {
 public:
  explicit CLineFiller(int64_t width) : width_(width), lines_(1) {}

  void Add(const RWrapPiece& piece, bool space, int64_t width) {
    if (space != inSpace_) Flush();
    inSpace_ = space;
    (space ? gap_ : word_).pieces.push_back(piece);
    (space ? gap_ : word_).width += width;
  }

  std::vector<RWrapLine> Lines() {
    Flush();
    return std::move(lines_);
  }

 private:
  struct RPending {
    RWrapLine pieces;
    int64_t width = 0;
  };

  // Puts the word that just ended on a line; spaces that no word has followed yet stay pending, and the
  // spaces before the first word of the paragraph (its indentation) go on the first line at once.
  void Flush() {
    if (inSpace_ && !hasWord_) Place(gap_);
    if (inSpace_ || word_.pieces.empty()) return;
    if (hasWord_ && x_ + gap_.width + word_.width > width_) {
      lines_.emplace_back();
      x_ = 0;
      gap_ = {};
    }
    Place(gap_);
    Place(word_);
    hasWord_ = true;
  }

  void Place(RPending& pending) {
    AppendPieces(lines_.back(), pending.pieces);
    x_ += pending.width;
    pending = {};
  }

  int64_t width_, x_ = 0;
  std::vector<RWrapLine> lines_;
  RPending word_, gap_;
  bool inSpace_ = false, hasWord_ = false;
};

}  // namespace

std::vector<RWrapLine> WrapParagraph(std::span<const std::string> runTexts, int64_t width,
                                     const TextMeasure& measure) {
  CLineFiller filler(width);
  for (size_t run = 0; run < runTexts.size(); ++run) {
    const std::string_view text = runTexts[run];
    for (size_t begin = 0; begin < text.size();) {
      const bool space = text[begin] == ' ';
      size_t end = begin;
      while (end < text.size() && (text[end] == ' ') == space) ++end;
      filler.Add({run, begin, end}, space, measure(run, text.substr(begin, end - begin)));
      begin = end;
    }
  }
  return filler.Lines();
}
