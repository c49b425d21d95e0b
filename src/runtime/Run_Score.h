// The scoreboard: the game's score, lives and health, and how the window caption shows them.
#pragma once

#include <cstdint>
#include <string>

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
