// The high-score form: the ten places of the list, a new entry's name typed in place, Enter or Escape to close.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ModalForm.h"

// One place of the list.
struct RHighscoreEntry {
  std::string name;
  int32_t score = 0;
  bool operator==(const RHighscoreEntry&) const = default;
};
inline constexpr int kHighscorePlaces = 10;
using RHighscoreList = std::array<RHighscoreEntry, kHighscorePlaces>;

// How the form looks.
struct RHighscoreLook {
  CBitmap32 background;  // stretched over the form; empty: none
  bool border = true;
  int32_t backColor = 15793151, newColor = 255, otherColor = 0;
  std::string fontName = "Times New Roman";
  int32_t fontSize = 12;
  int fontStyle = 0;
  std::string caption = "Top Ten Players";
  std::string escapeText = "press <Escape> to close";
};

class TScoreForm final : public ModalForm {
 public:
  static constexpr int kClientWidth = 360, kClientHeight = 400;
  // The longest name typed in the form.
  static constexpr size_t kMaxTypedName = 240;

  // `newPlace` 1-10 is the place whose name is typed; anything else shows the list only.
  TScoreForm(RHighscoreLook look, const RHighscoreList& list, int newPlace);

  int NewPlace() const { return newPlace_; }
  const std::string& TypedName() const { return typed_; }

  int Width() const override { return kClientWidth; }
  int Height() const override { return kClientHeight; }
  RFormFrame Frame() const override;
  bool Closed() const override { return closed_; }
  void CloseByWindow() override { closed_ = true; }
  std::string Text() const override;
  void Answer(std::string_view answer) override;
  std::string AnswerText() const override { return typed_; }
  void Take(const InputEvent& event) override;

 private:
  void Draw() override;

  RHighscoreLook look_;
  RHighscoreList list_;
  int newPlace_ = -1;
  std::string typed_;
  bool closed_ = false;
};
