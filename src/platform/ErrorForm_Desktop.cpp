/*
 * Draws the error window with Dear ImGui over SDL: a scrolling, read-only text box of the form's
 * lines and up to four buttons. RunErrorForm builds one ErrorPanel for each showing and passes its
 * Frame to the window's loop, which calls it every frame until it returns false; the choice is
 * read back afterwards. Copy and Clear act on the shared TErrorForm at once and keep the loop
 * running, while Abort and Ignore set the choice that ends it.
 */
#include <SDL.h>
#include <imgui.h>

#include <iterator>
#include <optional>

#include "platform/ErrorForm.h"
#include "platform/TextEncoding.h"
#include "platform/UiWindow.h"

namespace {

// The layout is in fixed pixels: the memo spans x 8 to 489 of the 499-wide client area and ends at
// y 313, so buttons at y 324 sit just below it.
constexpr int kClientWidth = 499, kClientHeight = 361;
const ImVec2 kMemoPos(8, 8), kMemoSize(481, 305);
constexpr float kButtonTop = 324, kButtonWidth = 75, kButtonHeight = 25, kButtonGap = 8;

enum class Button { Abort, Ignore, Copy, Clear };

// A button with its caption, the key that presses it together with Alt, and its hint.
struct ButtonInfo {
  Button button;
  const char* caption;
  SDL_Scancode accelerator;
  const char* hint;
};

// Abort and Ignore on the left, Copy and Clear on the right.
constexpr ButtonInfo kLeftButtons[] = {
    {Button::Abort, "Abort", SDL_SCANCODE_A, "Abort the execution of the game"},
    {Button::Ignore, "Ignore", SDL_SCANCODE_I, "Ignore the error and continue the game"},
};
constexpr ButtonInfo kRightButtons[] = {
    {Button::Copy, "Copy", SDL_SCANCODE_C, "Copy the error messages to the clipboard"},
    {Button::Clear, "Clear", SDL_SCANCODE_L, "Clear the list of error messages"},
};

// One frame of the window's content. Holds what lasts between frames of one showing.
class ErrorPanel {
 public:
  ErrorPanel(TErrorForm& form, bool canIgnore) : form_(form), canIgnore_(canIgnore) {}

  // Draws the panel; false once Abort or Ignore was pressed.
  bool Frame() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##errors", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                           ImGuiWindowFlags_NoSavedSettings);
    DrawMemo();
    float x = kMemoPos.x;
    for (const ButtonInfo& b : kLeftButtons) {
      // When Ignore is hidden, Abort keeps its place and the slot after it stays empty.
      if (b.button == Button::Ignore && !canIgnore_) continue;
      DrawButton(b, x);
      x += kButtonWidth + kButtonGap;
    }
    // Right-hand buttons are placed from the memo's right edge leftwards, so walking the array in
    // reverse puts Clear at x 414 and Copy at 331.
    x = kMemoPos.x + kMemoSize.x - kButtonWidth;
    for (auto it = std::rbegin(kRightButtons); it != std::rend(kRightButtons); ++it) {
      DrawButton(*it, x);
      x -= kButtonWidth + kButtonGap;
    }
    // Abort is the default button.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)))
      Press(Button::Abort);
    ImGui::End();
    // An unset choice keeps the loop running; Copy and Clear never set one.
    return !choice_;
  }

  // With no choice made, for example when the window was closed, the result is Abort.
  ErrorChoice Choice() const { return choice_.value_or(ErrorChoice::Abort); }

 private:
  // The read-only text box, only its visible lines converted for drawing.
  void DrawMemo() {
    ImGui::SetCursorPos(kMemoPos);
    ImGui::BeginChild("memo", kMemoSize, true,
                      ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_HorizontalScrollbar);
    const auto& lines = form_.Lines();
    ImGuiListClipper clipper;
    // The clipper yields only the visible index range, so a long log converts and draws about a
    // screenful of lines per frame.
    clipper.Begin(static_cast<int>(lines.size()));
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
        ImGui::TextUnformatted(Cp1252ToUtf8(lines[i]).c_str());
    // Scrolls once, on the first frame of each showing, so the newest message is in view; after
    // that the player scrolls freely.
    if (scrollToEnd_) {
      ImGui::SetScrollHereY(1.0f);
      scrollToEnd_ = false;
    }
    ImGui::EndChild();
  }

  void DrawButton(const ButtonInfo& b, float x) {
    ImGui::SetCursorPos(ImVec2(x, kButtonTop));
    if (ImGui::Button(b.caption, ImVec2(kButtonWidth, kButtonHeight))) Press(b.button);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", b.hint);
    // Passing false for repeat means holding Alt with the key presses the button once, not every
    // repeat.
    if (ImGui::GetIO().KeyAlt && ImGui::IsKeyPressed(b.accelerator, false)) Press(b.button);
  }

  void Press(Button button) {
    switch (button) {
      case Button::Abort: choice_ = ErrorChoice::Abort; break;
      case Button::Ignore: choice_ = ErrorChoice::Ignore; break;
      // The 8-bit game text is converted to UTF-8 before it reaches the clipboard.
      case Button::Copy: SDL_SetClipboardText(Cp1252ToUtf8(form_.Text()).c_str()); break;
      case Button::Clear: form_.ClearBtnClick(); break;
    }
  }

  TErrorForm& form_;
  bool canIgnore_;
  bool scrollToEnd_ = true;
  std::optional<ErrorChoice> choice_;
};

}  // namespace

std::unique_ptr<UiWindow> CreateErrorFormWindow() {
  auto window = UiWindow::Create("Error Messages", kClientWidth, kClientHeight);
  if (window != nullptr) SDL_SetWindowResizable(window->Window(), SDL_FALSE);
  return window;
}

ErrorChoice RunErrorForm(UiWindow& window, TErrorForm& form, bool canIgnore) {
  ErrorPanel panel(form, canIgnore);
  window.Run([&] { return panel.Frame(); });
  return panel.Choice();
}
