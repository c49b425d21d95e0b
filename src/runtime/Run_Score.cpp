#include "runtime/Run_Score.h"

#include "base/Support_Number.h"
#include "base/Support_Reset.h"

RScoreboard& Scoreboard() {
  static CRunnerState<RScoreboard> scoreboard;
  return *scoreboard;
}

std::string WindowCaption(const std::string& roomCaption) {
  const RScoreboard& board = Scoreboard();
  std::string caption = roomCaption;
  if (board.showScore && (board.scoreAskedFor || board.score > 0))
    caption += " " + board.captionScore + std::to_string(board.score);
  if (board.showLives) caption += " " + board.captionLives + std::to_string(board.lives);
  if (board.showHealth) caption += " " + board.captionHealth + std::to_string(RoundToInt32(board.health));
  return caption;
}
