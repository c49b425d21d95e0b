// The scoreboard: the game's score, lives and health, and how the window caption shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ScoreForm.h"

struct RScoreboard {
  int32_t score = 0;
  int32_t lives = -1;
  double health = 100;
  // The window caption's score, lives and health parts.
  bool showScore = true, showLives = false, showHealth = false;
  bool scoreAskedFor = false;  // show_score was assigned by the game
  std::string captionScore = "Score: ", captionLives = "Lives: ", captionHealth = "Health: ";
};
RScoreboard& Scoreboard();

// The room caption with the score, lives and health parts the game asked for.
std::string WindowCaption(const std::string& roomCaption);

// ---- The high-score list ----
//
// Ten places kept in the registry store under HKEY_CURRENT_USER "\Software\Parvane\Scores\" + the game id, one
// string value "Rank1" to "Rank10" per place in the stored form below; a missing or unreadable place reads as
// the nobody text with score 0.

// The form's look and the texts, kept for the whole run.
struct RHighscoreSettings {
  RHighscoreLook look;
  int32_t background = -1;  // a background index; a missing one shows none
  std::string nobody = "<nobody>";
};
RHighscoreSettings& HighscoreSettings();

// The stored form of an entry: sixteen bytes of the score (lowest first, the sign carried through for a negative
// score) and the name's characters, each shifted by its position and the game id and written as two capital
// letters A-P. Any name length and any 32-bit score read back unchanged.
std::string EncodeHighscore(std::string_view name, int32_t score, int32_t gameId);
// The entry of a stored value; nothing for a value that is not one.
std::optional<RHighscoreEntry> DecodeHighscore(std::string_view value, int32_t gameId);

// The list as stored now, and the whole list written in one replacement of its key.
RHighscoreList ReadHighscores();
void WriteHighscores(const RHighscoreList& list);
// Place 1-10; outside them the nobody text and 0.
RHighscoreEntry ReadHighscore(int place);

// Puts the entry below every place whose score is at least as high; nothing when that is below place 10.
void AddHighscore(std::string_view name, int32_t score);
// Every place the nobody text with score 0.
void ClearHighscores();
// The form with the list: a score above some place's makes a new place there, whose name the player types.
void ShowHighscores(int32_t score);
// When `score` is above place 10's: asks the player's name and adds it with `score`.
void AddCurrentHighscore();
// The list drawn into the room in the current font, colour and alignment between x1 and x2, ten rows from y1
// to y2.
void DrawHighscore(double x1, double y1, double x2, double y2);
