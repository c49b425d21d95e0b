// The dialog interface: every message box, question and file choice the runner shows goes through it. On a
// desktop the answers come from real windows; headless, messages go to standard error as
// "[message] TEXT" and questions take their answers from the input script or their defaults.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RRichText;
class ModalForm;
struct RSplashWindowSetup;
class SplashWindow;

// How the game information is shown: its own window's caption, place and size on the screen, the
// background colour (a game colour), whether it covers the game window instead, whether the game waits for it
// to close, and its own window's frame: a border (resizable by the player or not) or none, above other
// windows or not.
struct RInformationView {
  std::string caption;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t backgroundColor = 0;
  bool inGameWindow = false;
  bool modal = true;
  bool border = true, resizable = true, stayOnTop = false;
};

// The standard dialogs that choose a path: a file to open (it must exist), a file to save, a folder (the
// simple chooser), a folder in the tree under a root (the whole file system when the root is empty).
enum class PathChoiceKind { Open, Save, Folder, FolderTree };
struct RPathChoice {
  PathChoiceKind kind = PathChoiceKind::Open;
  std::string title;   // the caption (game text); empty: the dialog's own
  std::string filter;  // Open and Save: "Name|*.ext;*.ext|Name|*.*"
  std::string start;   // Open and Save: the name the name field starts with; Folder: the folder shown first
  std::string root;    // FolderTree: the folder the tree starts at
};

// The player's answer in the error window.
enum class ErrorChoice { Abort, Ignore };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A plain message box with an OK button. Text is 8-bit game text.
  virtual void ShowMessage(std::string_view text) = 0;
  // A start-up failure (the game cannot be read or prepared): a message box as ShowMessage shows; headless,
  // an "[error] TEXT" line like the other errors.
  virtual void ShowFailure(std::string_view text) { ShowMessage(text); }
  // A Yes/No confirmation; true for Yes.
  virtual bool Confirm(std::string_view text) = 0;
  // Asks for a file to open; nothing when the user cancels. The filter is "Name|*.ext;*.ext|Name|*.*"; a
  // typed name without extension gets the default extension unless that name exists as it is; the name
  // field starts with the default name. The result is a file system path.
  virtual std::optional<std::string> OpenFile(std::string_view title, std::string_view filter,
                                              std::string_view defaultExtension = {},
                                              std::string_view defaultName = {}) = 0;
  // The error window: `message` (8-bit game text, lines ended by carriage returns) is added to the window's
  // text, which it keeps for the whole run, and the window asks Abort or Ignore; Ignore is offered only
  // when `canIgnore`, and closing the window is Abort.
  virtual ErrorChoice ErrorWindow(std::string_view message, bool canIgnore) = 0;
  // Shows the game information in a window of its own: a modal one returns when the player closed it, another
  // at once, leaving the window open beside the game. Shown inside the game window, the runner draws it
  // itself and this only tells it where nobody sees the game window. Without a window to show it in, the
  // text goes to standard error as "[info] TEXT" (one line, line breaks shown as \n) and counts as closed.
  virtual void ShowInformation(const RRichText& text, const RInformationView& view);
  // Shows a form of our own drawing modally in a window of its own until the player closes it; true then.
  // False when this dialogs cannot show it: then the runner shows it over the game window. Headless dialogs
  // write the form's text to standard error as a message and close it with the next scripted answer, if any.
  virtual bool ShowForm(ModalForm& form);
  // A pop-up menu at screen position (x, y) of the items in order, an item "-" a separator without a number,
  // "&" marking a letter; the number of the chosen item (separators not counted), or nothing. Headless: the
  // next scripted answer, an item's number or its text.
  virtual std::optional<int> ShowMenu(int x, int y, const std::vector<std::string>& items);
  // The colour dialog starting at a game colour; the chosen game colour, or nothing when cancelled. Headless:
  // the next scripted answer, a decimal number or $ and hexadecimal digits.
  virtual std::optional<int32_t> ChooseColor(int32_t start);
  // A file or folder dialog; the chosen path, or nothing when cancelled. Headless: the next scripted answer.
  virtual std::optional<std::string> ChoosePath(const RPathChoice& choice);
  // The next scripted answer that has arrived, for a dialog the runner shows over the game window.
  virtual std::optional<std::string> TakeAnswer() { return std::nullopt; }
  // A window of its own for a splash; nullptr where windows cannot be shown (headless: the splash is then
  // shown nowhere, and closes by its time or the input script's keys and clicks).
  virtual std::unique_ptr<SplashWindow> OpenSplashWindow(const RSplashWindowSetup& setup);
  // Gives the windows left open beside the game (the game information that does not freeze it) their events
  // and their drawing; called whenever the runner processes the game window's messages.
  virtual void ServiceWindows() {}
};

// Once the player has been shown the error that ends the game, nothing more is shown or asked for the rest of
// the run: Platform().Dialogs() is then dialogs that take every default at once and show nothing (a message
// goes nowhere, a question is No, a choice is nothing, a form is closed, an error is Abort). The game's end
// (its end events, the clean-up) still runs, but no box can follow the one the player answered. Whether that
// is so is the error display's to say (it keeps it with the rest of a run's error state); it installs the
// question once.
using DialogsClosedQuery = bool (*)();
void SetDialogsClosedQuery(DialogsClosedQuery query);
bool DialogsClosedForTheRun();
Dialogs& ClosedDialogs();

// Where windowless dialogs take their answers from: the input script of a run. Each question takes the
// next answer: "yes" confirms, "abort" aborts in the error window, and a file dialog takes the answer as the
// chosen file. Without a source, or when it gives nothing, every question takes its default: No, Ignore,
// and no file.
using DialogAnswerSource = std::function<std::optional<std::string>()>;

// The item a scripted answer chooses in a menu of these items: a number of an item, else the text of one
// (without its "&", letters in either case); nothing for no answer or one that names no item.
std::optional<int> MenuAnswer(const std::vector<std::string>& items, const std::optional<std::string>& answer);

// Messages on standard error as "[message] TEXT", errors as "[error] TEXT" (one line, line breaks shown as
// \n); questions answered from `answers`.
std::unique_ptr<Dialogs> MakeHeadlessDialogs(DialogAnswerSource answers = {});
// Real message boxes with the given caption (the application's title, game text) and an open dialog in a
// window of our own. A message box the desktop cannot show is written as the headless dialogs write it, and
// answered from `answers`.
std::unique_ptr<Dialogs> MakeDesktopDialogs(std::string_view title, DialogAnswerSource answers = {});
