#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/DesktopVideo.h"
#include "platform/Dialogs.h"
#include "platform/ErrorForm.h"
#include "platform/FileBrowser.h"
#include "platform/GameWindow_Desktop.h"
#include "platform/ModalForm.h"
#include "platform/RichText.h"
#include "platform/SplashWindow.h"
#include "platform/UiWindow.h"
#include "platform/TextEncoding.h"

namespace {

constexpr int kOpenDialogWidth = 560, kOpenDialogHeight = 400;
constexpr int kColorDialogWidth = 320, kColorDialogHeight = 330;
// The largest side of a pop-up menu's window; longer menus scroll.
constexpr float kMenuLimit = 600;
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

// The content of the file and folder dialogs, drawn once a frame. A folder dialog lists folders only and
// chooses the folder shown (or the one typed); the folder tree does not go above its root.
class OpenFilePanel {
 public:
  OpenFilePanel(std::string_view filter, std::string_view defaultExtension, std::string_view defaultName,
                bool folders = false, const std::string& start = "", std::string root = "")
      : browser_(filter, defaultExtension, start), typed_(defaultName), folders_(folders), root_(std::move(root)) {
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
  void GoUp() {
    const bool atRoot = !root_.empty() && browser_.Folder() == root_;
    status_ = !atRoot && browser_.Up() ? "" : "There is no folder above this one.";
  }

  void DrawEntries() {
    const float footer = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetTextLineHeightWithSpacing();
    ImGui::BeginChild("entries", ImVec2(0, -footer), true);
    std::string enter;
    for (const auto& e : browser_.Entries()) {
      if (folders_ && !e.folder) continue;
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
    if (folders_) {
      if (ImGui::Button("Cancel", ImVec2(kButtonWidth, 0))) done_ = true;
      return;
    }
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
    if (folders_) {
      // A typed folder is entered first; OK on a folder shown chooses it.
      if (!typed_.empty() && browser_.Enter(typed_)) typed_.clear();
      chosen_ = browser_.Folder();
      done_ = true;
      return;
    }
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
  bool folders_;
  std::string root_;
};

// A form of ours shown in a window: its pixels as one texture covering the window.
class FormPicture {
 public:
  ~FormPicture() {
    if (texture_ != 0) glDeleteTextures(1, &texture_);
  }
  bool Frame(ModalForm& form) {
    const CBitmap32& image = form.Image();
    if (texture_ == 0) glGenTextures(1, &texture_);
    if (image.Pixels() != uploaded_) {
      glBindTexture(GL_TEXTURE_2D, texture_);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      std::vector<uint32_t> opaque = image.Pixels();
      for (uint32_t& p : opaque) p |= 0xFF000000;
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   opaque.data());
      uploaded_ = image.Pixels();
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##form", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs);
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_)),
                 ImVec2(static_cast<float>(image.Width()), static_cast<float>(image.Height())));
    ImGui::End();
    ImGui::PopStyleVar(2);
    return !form.Closed();
  }

 private:
  GLuint texture_ = 0;
  std::vector<uint32_t> uploaded_;
};

// The pop-up menu's content: its items, separators as lines, "&" not shown; a click chooses, Escape or a
// click elsewhere (the window losing the focus) dismisses.
class MenuPanel {
 public:
  explicit MenuPanel(const std::vector<std::string>& items) {
    int number = 0;
    for (const std::string& item : items) {
      if (item == "-") {
        rows_.push_back({"", -1});
        continue;
      }
      std::string shown;
      for (size_t i = 0; i < item.size(); ++i) {
        if (item[i] == '&' && i + 1 < item.size()) ++i;
        shown += item[i];
      }
      rows_.push_back({DesktopText(shown) + "##" + std::to_string(number), number});
      ++number;
    }
  }
  bool Frame() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##menu", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(rows_.size()));
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        if (rows_[i].number < 0) ImGui::Separator();
        else if (ImGui::Selectable(rows_[i].label.c_str())) chosen_ = rows_[i].number;
      }
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) dismissed_ = true;
    ImGui::End();
    return !chosen_ && !dismissed_;
  }
  void Dismiss() { dismissed_ = true; }
  std::optional<int> Chosen() const { return chosen_; }
  // The window's size for the items: the widest and all rows, each held to `limit`.
  ImVec2 Size(float limit) const {
    float width = 120;
    const size_t measured = std::min<size_t>(rows_.size(), 1000);
    for (size_t i = 0; i < measured; ++i)
      width = std::max(width, static_cast<float>(rows_[i].label.size()) * 8.0f + 24);
    const float height = static_cast<float>(rows_.size()) * 21.0f + 12;
    return ImVec2(std::min(width, limit), std::min(height, limit));
  }

 private:
  struct RRow {
    std::string label;
    int number;
  };
  std::vector<RRow> rows_;
  std::optional<int> chosen_;
  bool dismissed_ = false;
};

// The colour dialog's content: a picker, OK and Cancel; Enter is OK, Escape Cancel.
class ColorPanel {
 public:
  explicit ColorPanel(int32_t start)
      : rgb_{static_cast<float>(start & 0xFF) / 255, static_cast<float>((start >> 8) & 0xFF) / 255,
             static_cast<float>((start >> 16) & 0xFF) / 255} {}
  bool Frame() {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("##color", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings);
    ImGui::ColorPicker3("##picker", rgb_, ImGuiColorEditFlags_DisplayRGB | ImGuiColorEditFlags_InputRGB);
    if (ImGui::Button("OK", ImVec2(kButtonWidth, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)))
      chosen_ = Color();
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(kButtonWidth, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
      cancelled_ = true;
    ImGui::End();
    return !chosen_ && !cancelled_;
  }
  std::optional<int32_t> Chosen() const { return chosen_; }

 private:
  int32_t Color() const {
    auto byte = [](float v) { return static_cast<int32_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return byte(rgb_[0]) | byte(rgb_[1]) << 8 | byte(rgb_[2]) << 16;
  }
  float rgb_[3];
  std::optional<int32_t> chosen_;
  bool cancelled_ = false;
};

// The face a run is drawn in: the styled one, or the window's font where there is none.
ImFont* RunFont(const RTextStyle& style) {
  ImFont* face = StyledTextFont(style.bold, style.italic);
  return face != nullptr ? face : ImGui::GetFont();
}

// One line of a wrapped paragraph: its pieces side by side, each in its run's colour, size and face
// (bold, italic), underlined as a line.
void DrawWrappedLine(const RRichParagraph& paragraph, const RWrapLine& line) {
  if (line.empty()) return ImGui::NewLine();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  for (size_t p = 0; p < line.size(); ++p) {
    if (p > 0) ImGui::SameLine(0, 0);
    const RTextRun& run = paragraph.runs[line[p].run];
    const int32_t c = run.style.color;
    const ImU32 color = IM_COL32(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255);
    ImFont* face = RunFont(run.style);
    ImGui::PushFont(face);
    ImGui::SetWindowFontScale(static_cast<float>(run.style.pixelSize) / face->FontSize);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    const char* text = run.text.c_str();
    ImGui::TextUnformatted(text + line[p].begin, text + line[p].end);
    ImGui::PopStyleColor();
    const ImVec2 size = ImGui::GetItemRectSize();
    if (run.style.underline) draw->AddLine(ImVec2(at.x, at.y + size.y), ImVec2(at.x + size.x, at.y + size.y), color);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
  }
}

// The game information's text, drawn once a frame: each paragraph wrapped to the window's width at the spaces
// between words (again whenever the window changes size), so that only a word wider than the window needs
// the horizontal scroll bar; the vertical one is always there. Escape closes.
bool InformationFrame(const RRichText& text, int32_t background) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  const ImU32 back = IM_COL32(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF, 255);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, back);
  ImGui::Begin("information", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_HorizontalScrollbar |
                   ImGuiWindowFlags_AlwaysVerticalScrollbar);
  ImGui::SetWindowFontScale(1.0f);
  const int64_t width = static_cast<int64_t>(ImGui::GetContentRegionAvail().x);
  std::vector<std::string> texts;
  for (const RRichParagraph& paragraph : text.paragraphs) {
    texts.clear();
    for (const RTextRun& run : paragraph.runs) texts.push_back(run.text);
    const auto measure = [&](size_t run, std::string_view piece) {
      const RTextStyle& style = paragraph.runs[run].style;
      const ImVec2 size = RunFont(style)->CalcTextSizeA(static_cast<float>(style.pixelSize), FLT_MAX, 0.0f,
                                                        piece.data(), piece.data() + piece.size());
      return static_cast<int64_t>(std::ceil(size.x));
    };
    for (const RWrapLine& line : WrapParagraph(texts, width, measure)) DrawWrappedLine(paragraph, line);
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

  // The form in a window of its own, placed, framed and see-through as the form says; where no window can
  // be made, the headless dialogs' way.
  bool ShowForm(ModalForm& form) override {
    const RFormFrame frame = form.Frame();
    auto window = UiWindow::Create(DesktopText(frame.captionText), form.Width(), form.Height());
    if (window == nullptr) return fallback_->ShowForm(form);
    SDL_Window* sdl = window->Window();
    SDL_SetWindowResizable(sdl, SDL_FALSE);
    SDL_SetWindowBordered(sdl, frame.caption ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowPosition(sdl, frame.x >= 0 ? frame.x : SDL_WINDOWPOS_CENTERED,
                          frame.y >= 0 ? frame.y : SDL_WINDOWPOS_CENTERED);
    if (frame.alpha < 255) SDL_SetWindowOpacity(sdl, static_cast<float>(std::max(frame.alpha, 0)) / 255);
    const Uint32 id = SDL_GetWindowID(sdl);
    window->SetEventHandler([&form, id](const SDL_Event& e) { DeliverWindowInput(e, id, form); });
    FormPicture picture;
    window->Run([&] { return picture.Frame(form); });
    if (!form.Closed()) form.CloseByWindow();
    return true;
  }

  std::optional<int> ShowMenu(int x, int y, const std::vector<std::string>& items) override {
    MenuPanel panel(items);
    const ImVec2 size = panel.Size(kMenuLimit);
    auto window = UiWindow::Create("", static_cast<int>(size.x), static_cast<int>(size.y));
    if (window == nullptr) return fallback_->ShowMenu(x, y, items);
    SDL_Window* sdl = window->Window();
    SDL_SetWindowBordered(sdl, SDL_FALSE);
    SDL_SetWindowResizable(sdl, SDL_FALSE);
    SDL_SetWindowAlwaysOnTop(sdl, SDL_TRUE);
    SDL_SetWindowPosition(sdl, x, y);
    window->SetEventHandler([&panel](const SDL_Event& e) {
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) panel.Dismiss();
    });
    window->Run([&] { return panel.Frame(); });
    return panel.Chosen();
  }

  std::optional<int32_t> ChooseColor(int32_t start) override {
    auto window = UiWindow::Create("Color", kColorDialogWidth, kColorDialogHeight);
    if (window == nullptr) return fallback_->ChooseColor(start);
    ColorPanel panel(start);
    window->Run([&] { return panel.Frame(); });
    return panel.Chosen();
  }

  std::optional<std::string> ChoosePath(const RPathChoice& choice) override {
    const bool folders = choice.kind == PathChoiceKind::Folder || choice.kind == PathChoiceKind::FolderTree;
    const char* defaultTitle = folders ? "Select Directory" : choice.kind == PathChoiceKind::Save ? "Save As" : "Open";
    auto window = UiWindow::Create(DesktopText(choice.title.empty() ? defaultTitle : choice.title), kOpenDialogWidth,
                                   kOpenDialogHeight);
    if (window == nullptr) return fallback_->ChoosePath(choice);
    const std::string start = choice.kind == PathChoiceKind::Folder       ? choice.start
                              : choice.kind == PathChoiceKind::FolderTree ? choice.root
                                                                          : std::string();
    OpenFilePanel panel(choice.filter, "", folders ? "" : choice.start, folders, start,
                        choice.kind == PathChoiceKind::FolderTree ? choice.root : "");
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
