#include <SDL.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <string>

#include "platform/DesktopVideo.h"
#include "platform/Dialogs.h"
#include "platform/ErrorForm.h"
#include "platform/FileBrowser.h"
#include "platform/RichText.h"
#include "platform/SplashWindow.h"
#include "platform/UiWindow.h"
#include "platform/TextEncoding.h"

namespace {

constexpr int kOpenDialogWidth = 560, kOpenDialogHeight = 400;
constexpr float kLabelWidth = 100, kButtonWidth = 80;
// The shortest time between two frames of a window open beside the game.
constexpr Uint64 kBesideFrameMs = 30;

// Game text as the desktop shows it: UTF-8, line breaks without carriage returns.
std::string DesktopText(std::string_view text) {
  std::string plain;
  for (char c : text)
    if (c != '\r') plain += c;
  return Cp1252ToUtf8(plain);
}

// The open-file dialog's content, drawn once a frame.
class OpenFilePanel {
 public:
  OpenFilePanel(std::string_view filter, std::string_view defaultExtension, std::string_view defaultName)
      : browser_(filter, defaultExtension, ""), typed_(defaultName) {
    for (const auto& f : browser_.Filters()) filterNames_.push_back(DesktopText(f.name));
  }

  // Draws the panel; false once the user has chosen a file or cancelled.
  bool Frame() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##open", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings);
    if (ImGui::Button("Up")) GoUp();
    ImGui::SameLine();
    ImGui::TextUnformatted(browser_.Folder().c_str());
    DrawEntries();
    DrawNameAndButtons();
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) done_ = true;
    ImGui::End();
    return !done_;
  }

  const std::optional<std::string>& Chosen() const { return chosen_; }

 private:
  void GoUp() { status_ = browser_.Up() ? "" : "There is no folder above this one."; }

  void DrawEntries() {
    const float footer = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetTextLineHeightWithSpacing();
    ImGui::BeginChild("entries", ImVec2(0, -footer), true);
    std::string enter;
    for (const auto& e : browser_.Entries()) {
      const std::string label = e.folder ? "[" + e.name + "]" : e.name;
      if (ImGui::Selectable(label.c_str(), !e.folder && e.name == typed_,
                            ImGuiSelectableFlags_AllowDoubleClick)) {
        if (!e.folder) typed_ = e.name;
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
          if (e.folder) enter = e.name;
          else Accept();
        }
      }
    }
    ImGui::EndChild();
    // The listing changes only after the loop over it.
    if (!enter.empty()) status_ = browser_.Enter(enter) ? "" : "The folder cannot be opened.";
  }

  void DrawNameAndButtons() {
    ImGui::TextUnformatted(status_.c_str());
    const float fieldWidth = ImGui::GetContentRegionAvail().x - kLabelWidth - kButtonWidth -
                             ImGui::GetStyle().ItemSpacing.x;
    Label("File name:");
    ImGui::SetNextItemWidth(fieldWidth);
    if (ImGui::InputText("##name", &typed_, ImGuiInputTextFlags_EnterReturnsTrue)) Accept();
    ImGui::SameLine();
    if (ImGui::Button("OK", ImVec2(kButtonWidth, 0))) Accept();
    Label("Files of type:");
    ImGui::SetNextItemWidth(fieldWidth);
    const size_t index = browser_.FilterIndex();
    if (ImGui::BeginCombo("##type", filterNames_[index].c_str())) {
      for (size_t i = 0; i < filterNames_.size(); ++i)
        if (ImGui::Selectable(filterNames_[i].c_str(), i == index)) browser_.SetFilter(i);
      ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(kButtonWidth, 0))) done_ = true;
  }

  static void Label(const char* text) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine(kLabelWidth);
  }

  void Accept() {
    const std::string folderBefore = browser_.Folder();
    chosen_ = browser_.Accept(typed_);
    if (chosen_) done_ = true;
    else if (browser_.Folder() != folderBefore) typed_.clear();
  }

  FileBrowser browser_;
  std::vector<std::string> filterNames_;
  std::string typed_, status_;
  std::optional<std::string> chosen_;
  bool done_ = false;
};

// The game information's text, drawn once a frame: runs in their colours, sizes and faces (bold, italic),
// underlines as lines, both scroll bars; Escape closes.
bool InformationFrame(const RRichText& text, int32_t background) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  const ImU32 back = IM_COL32(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF, 255);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, back);
  ImGui::Begin("information", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_HorizontalScrollbar |
                   ImGuiWindowFlags_AlwaysVerticalScrollbar | ImGuiWindowFlags_AlwaysHorizontalScrollbar);
  ImGui::SetWindowFontScale(1.0f);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  for (const RRichParagraph& paragraph : text.paragraphs) {
    if (paragraph.runs.empty()) ImGui::NewLine();
    bool first = true;
    for (const RTextRun& run : paragraph.runs) {
      if (!first) ImGui::SameLine(0, 0);
      first = false;
      const int32_t c = run.style.color;
      const ImU32 color = IM_COL32(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255);
      ImFont* face = StyledTextFont(run.style.bold, run.style.italic);
      if (face != nullptr) ImGui::PushFont(face);
      ImGui::SetWindowFontScale(static_cast<float>(run.style.pixelSize) / ImGui::GetFont()->FontSize);
      const ImVec2 at = ImGui::GetCursorScreenPos();
      ImGui::PushStyleColor(ImGuiCol_Text, color);
      ImGui::TextUnformatted(run.text.c_str());
      ImGui::PopStyleColor();
      const ImVec2 size = ImGui::GetItemRectSize();
      if (run.style.underline)
        draw->AddLine(ImVec2(at.x, at.y + size.y), ImVec2(at.x + size.x, at.y + size.y), color);
      ImGui::SetWindowFontScale(1.0f);
      if (face != nullptr) ImGui::PopFont();
    }
  }
  ImGui::End();
  ImGui::PopStyleColor();
  return !ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
}

// The game information's own window, placed and framed as the view says; nullptr where it cannot be made.
std::unique_ptr<UiWindow> InformationWindow(const RInformationView& view) {
  auto window = UiWindow::Create(DesktopText(view.caption), view.width, view.height);
  if (window == nullptr) return nullptr;
  SDL_Window* sdl = window->Window();
  SDL_SetWindowPosition(sdl, view.left, view.top);
  SDL_SetWindowBordered(sdl, view.border ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(sdl, view.border && view.resizable ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowAlwaysOnTop(sdl, view.stayOnTop ? SDL_TRUE : SDL_FALSE);
  return window;
}

class DesktopDialogs final : public Dialogs {
 public:
  DesktopDialogs(std::string_view title, DialogAnswerSource answers)
      : title_(DesktopText(title)), fallback_(MakeHeadlessDialogs(std::move(answers))) {}

  // Where the desktop cannot show a message box, the message goes where the headless one writes it.
  void ShowMessage(std::string_view text) override {
    if (Ask(text, {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "OK"}}) < 0)
      fallback_->ShowMessage(text);
  }

  bool Confirm(std::string_view text) override {
    const int answer = Ask(text, {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
                                  {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"}});
    return answer < 0 ? fallback_->Confirm(text) : answer == 1;
  }

  std::optional<std::string> OpenFile(std::string_view title, std::string_view filter,
                                      std::string_view defaultExtension, std::string_view defaultName) override {
    auto window = UiWindow::Create(DesktopText(title.empty() ? "Open" : title), kOpenDialogWidth,
                                      kOpenDialogHeight);
    if (window == nullptr) {
      fallback_->ShowMessage("Cannot show the open dialog: " + std::string(SDL_GetError()));
      return std::nullopt;
    }
    OpenFilePanel panel(filter, defaultExtension, defaultName);
    if (!window->Run([&] { return panel.Frame(); })) return std::nullopt;
    return panel.Chosen();
  }

  // One error window for the run, made when the first error comes; its text accumulates. Where it cannot
  // be made, the error goes where the headless dialogs write it.
  ErrorChoice ErrorWindow(std::string_view message, bool canIgnore) override {
    errorForm_.Append(message);
    if (errorWindow_ == nullptr) errorWindow_ = CreateErrorFormWindow();
    if (errorWindow_ == nullptr) return fallback_->ErrorWindow(message, canIgnore);
    return RunErrorForm(*errorWindow_, errorForm_, canIgnore);
  }

  // A window of its own at the information's place: a modal one the game waits for, or one left open beside
  // the game, shown again and given the new text when it is shown again. Where it cannot be made, the text
  // goes where the headless dialogs write it.
  void ShowInformation(const RRichText& text, const RInformationView& view) override {
    // Inside the game window the runner draws it; without a desktop nobody sees that window.
    if (view.inGameWindow) {
      if (!StartDesktopVideo()) fallback_->ShowInformation(text, view);
      return;
    }
    if (!view.modal) return ShowBeside(text, view);
    auto window = InformationWindow(view);
    if (window == nullptr) return fallback_->ShowInformation(text, view);
    window->Run([&] { return InformationFrame(text, view.backgroundColor); });
  }

  std::unique_ptr<SplashWindow> OpenSplashWindow(const RSplashWindowSetup& setup) override {
    return OpenDesktopSplashWindow(setup);
  }

  // The window beside the game is drawn a few dozen times a second at most, however often messages are
  // processed.
  void ServiceWindows() override {
    if (beside_ == nullptr || !beside_->IsOpen()) return;
    const Uint64 now = SDL_GetTicks64();
    if (now - besideDrawn_ < kBesideFrameMs) return;
    besideDrawn_ = now;
    beside_->Frame([&] { return InformationFrame(besideText_, besideBackground_); });
  }

 private:
  void ShowBeside(const RRichText& text, const RInformationView& view) {
    if (beside_ == nullptr) {
      beside_ = InformationWindow(view);
      if (beside_ == nullptr) return fallback_->ShowInformation(text, view);
    }
    besideText_ = text;
    besideBackground_ = view.backgroundColor;
    besideDrawn_ = 0;
    beside_->Open();
  }

  // The pressed button's id; -1 when no message box could be shown, 0 when it was closed without a button.
  template <size_t N>
  int Ask(std::string_view text, const SDL_MessageBoxButtonData (&buttons)[N]) {
    const std::string message = DesktopText(text);
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, nullptr, title_.c_str(), message.c_str(),
                                 static_cast<int>(N), buttons, nullptr};
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    return pressed < 0 ? 0 : pressed;
  }

  std::string title_;
  std::unique_ptr<Dialogs> fallback_;
  TErrorForm errorForm_;
  std::unique_ptr<UiWindow> errorWindow_;
  // The game information left open beside the game, with what it shows and when it was last drawn.
  std::unique_ptr<UiWindow> beside_;
  RRichText besideText_;
  int32_t besideBackground_ = 0;
  Uint64 besideDrawn_ = 0;
};

}  // namespace

std::unique_ptr<Dialogs> MakeDesktopDialogs(std::string_view title, DialogAnswerSource answers) {
  return std::make_unique<DesktopDialogs>(title, std::move(answers));
}
