/*
 * Keeps the scoreboard shown in the window caption, and a ten-place high-score list stored in the
 * registry under the current user. Each place is stored as a string value in a letter encoding
 * keyed by place and game id. Every change reads the whole list, edits it in memory and writes all
 * ten places back. Adding a score inserts it below equal scores and drops place 10. The list can
 * be shown in a form where the player names a new place, or drawn into the room.
 */
#include "runtime/Run_Score.h"

#include <algorithm>

#include "base/Option_Main.h"
#include "base/Support_Number.h"
#include "base/Support_Reset.h"
#include "graphics/Graphics_Text.h"
#include "platform/Platform.h"
#include "resources/Background_Main.h"
#include "runtime/Support_Message.h"

RScoreboard& Scoreboard() {
  static CRunnerState<RScoreboard> scoreboard;
  return *scoreboard;
}

std::string WindowCaption(const std::string& roomCaption) {
  const RScoreboard& board = Scoreboard();
  std::string caption = roomCaption;
  // The score is left out while it is 0 or less, unless the game assigned show_score itself.
  if (board.showScore && (board.scoreAskedFor || board.score > 0))
    caption += " " + board.captionScore + std::to_string(board.score);
  if (board.showLives) caption += " " + board.captionLives + std::to_string(board.lives);
  if (board.showHealth) caption += " " + board.captionHealth + std::to_string(RoundToInt32(board.health));
  return caption;
}

namespace {

constexpr char kScoresKey[] = "\\Software\\Parvane\\Scores\\";
constexpr int kScoreBytes = 16;
constexpr char kNewPlaceQuestion[] = "You reached a place in the highscore table.\rPlease provide your name.";
constexpr char kDefaultPlayer[] = "player";

std::string ScoresKey() { return kScoresKey + std::to_string(LoadedGame().gameId); }
std::string RankName(int place) { return "Rank" + std::to_string(place); }

// The place a score enters at, below every place at least as high; 0 when below place 10.
int PlaceFor(const RHighscoreList& list, int32_t score) {
  // The comparison is strict, so ties go below the older entry: with scores 500, 400, 400, a new
  // 400 lands at place 4.
  for (int i = 0; i < kHighscorePlaces; ++i)
    if (list[i].score < score) return i + 1;
  return 0;
}

void Insert(RHighscoreList& list, int place, RHighscoreEntry entry) {
  // Shifts the places from `place` down by one, and the entry at place 10 falls off the list;
  // place must be 1 to 10.
  std::move_backward(list.begin() + (place - 1), list.end() - 1, list.end());
  list[place - 1] = std::move(entry);
}

}  // namespace

RHighscoreSettings& HighscoreSettings() {
  static CRunnerState<RHighscoreSettings> settings;
  return *settings;
}

std::string EncodeHighscore(std::string_view name, int32_t score, int32_t gameId) {
  std::string stored;
  stored.reserve(2 * (kScoreBytes + name.size()));
  auto put = [&](size_t k, uint32_t byte) {
    // Each byte is offset by its 1-based position k and the game id, modulo 256, then written as
    // two letters for its high and low nibble: byte 5 at k = 1 with game id 7 gives 13, written
    // "AN".
    const uint32_t v = (byte + static_cast<uint32_t>(k) + static_cast<uint32_t>(gameId)) & 0xFF;
    stored += static_cast<char>('A' + v / 16);
    stored += static_cast<char>('A' + v % 16);
  };
  int64_t rest = score;
  // Score bytes come from a 64-bit copy shifted right, so a negative score fills the upper bytes
  // with 0xFF.
  for (size_t k = 1; k <= kScoreBytes; ++k, rest >>= 8) put(k, static_cast<uint32_t>(rest & 0xFF));
  for (size_t i = 0; i < name.size(); ++i) put(kScoreBytes + 1 + i, static_cast<unsigned char>(name[i]));
  return stored;
}

std::optional<RHighscoreEntry> DecodeHighscore(std::string_view value, int32_t gameId) {
  // Values of odd length, or shorter than the sixteen score bytes, are rejected before any letter
  // is read.
  if (value.size() % 2 != 0 || value.size() < 2 * kScoreBytes) return std::nullopt;
  RHighscoreEntry entry;
  uint32_t score = 0;
  for (size_t k = 1; k <= value.size() / 2; ++k) {
    const int high = value[2 * k - 2] - 'A', low = value[2 * k - 1] - 'A';
    if (high < 0 || high > 15 || low < 0 || low > 15) return std::nullopt;
    const uint32_t v = (static_cast<uint32_t>(high * 16 + low) - static_cast<uint32_t>(k) -
                        static_cast<uint32_t>(gameId)) & 0xFF;
    // Only the first four of the sixteen score bytes rebuild the 32-bit score; bytes 5 to 16 are
    // read and checked, then ignored, and every pair after them becomes a name character.
    if (k <= 4) score |= v << (8 * (k - 1));
    else if (k > kScoreBytes) entry.name += static_cast<char>(v);
  }
  entry.score = static_cast<int32_t>(score);
  return entry;
}

RHighscoreList ReadHighscores() {
  RHighscoreList list;
  const std::optional<RRegistryKey> key = Platform().Registry().Read(RegistryRoot::CurrentUser, ScoresKey());
  for (int place = 1; place <= kHighscorePlaces; ++place) {
    const RRegistryValue* value = key ? key->Find(RankName(place)) : nullptr;
    std::optional<RHighscoreEntry> entry;
    if (value != nullptr && value->kind == RegistryKind::String)
      entry = DecodeHighscore(value->data, LoadedGame().gameId);
    // A missing key, a missing or non-string value, or a value that fails to decode all give the
    // nobody text with score 0.
    list[place - 1] = entry.value_or(RHighscoreEntry{HighscoreSettings().nobody, 0});
  }
  return list;
}

// Problems with the store are silent: the list then reads as it was.
void WriteHighscores(const RHighscoreList& list) {
  RegistryStore& store = Platform().Registry();
  // Other values already under the key are kept, and only the ten rank values are replaced.
  RRegistryKey key = store.Read(RegistryRoot::CurrentUser, ScoresKey()).value_or(RRegistryKey{});
  for (int place = 1; place <= kHighscorePlaces; ++place) {
    const RHighscoreEntry& e = list[place - 1];
    key.Set({RankName(place), RegistryKind::String, EncodeHighscore(e.name, e.score, LoadedGame().gameId)});
  }
  store.Write(RegistryRoot::CurrentUser, ScoresKey(), key);
}

RHighscoreEntry ReadHighscore(int place) {
  if (place < 1 || place > kHighscorePlaces) return {HighscoreSettings().nobody, 0};
  return ReadHighscores()[place - 1];
}

void AddHighscore(std::string_view name, int32_t score) {
  RHighscoreList list = ReadHighscores();
  const int place = PlaceFor(list, score);
  if (place == 0) return;
  Insert(list, place, {std::string(name), score});
  WriteHighscores(list);
}

void ClearHighscores() {
  RHighscoreList list;
  list.fill({HighscoreSettings().nobody, 0});
  WriteHighscores(list);
}

void ShowHighscores(int32_t score) {
  RHighscoreList list = ReadHighscores();
  const int place = PlaceFor(list, score);
  // The new place starts with an empty name so the form can show where the player will type.
  if (place > 0) Insert(list, place, {"", score});
  RHighscoreSettings& settings = HighscoreSettings();
  RHighscoreLook look = settings.look;
  if (const CBackground* background = GetBackground(settings.background))
    if (const CBitmap32* image = background->Image()) look.background = *image;
  TScoreForm form(std::move(look), list, place);
  ShowModalForm(form);
  if (place == 0) return;
  // Only the inserted place takes the typed name; the list was read before the form, so it is
  // written back as it was then.
  list[place - 1].name = form.TypedName();
  WriteHighscores(list);
}

void AddCurrentHighscore() {
  const int32_t score = Scoreboard().score;
  // The score must be strictly above place 10's before the name is asked for; AddHighscore applies
  // the same strict test when it picks the place.
  if (score <= ReadHighscore(kHighscorePlaces).score) return;
  const std::string name = AskText(kNewPlaceQuestion, kDefaultPlayer);
  AddHighscore(name, score);
}

void DrawHighscore(double x1, double y1, double x2, double y2) {
  const int32_t left = RoundToInt32(x1), top = RoundToInt32(y1);
  // The row height is the tenth of the span rounded to whole pixels, so rows from y1 = 0 to y2 =
  // 95 are 10 apart and the last one starts at 90.
  const int32_t width = RoundToInt32(x2 - x1), rowHeight = RoundToInt32((y2 - y1) / 10);
  const RHighscoreList list = ReadHighscores();
  for (int i = 0; i < kHighscorePlaces; ++i) {
    const double y = top + static_cast<double>(i) * rowHeight;
    RTextDrawing name;
    name.x = left;
    name.y = y;
    DrawText(list[i].name, name);
    const std::string score = std::to_string(list[i].score);
    RTextDrawing value;
    // The score is right-aligned to x2 by subtracting its drawn width: with x1 = 10, x2 = 210 and
    // a score 32 wide, it starts at 178.
    value.x = static_cast<double>(left) + width - StringWidth(score, kNoWidthLimit);
    value.y = y;
    DrawText(score, value);
  }
}
