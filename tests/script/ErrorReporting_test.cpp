// Error display: event names, the headings of run-time errors, and what ShowError does under the three
// error settings (window, input clearing, log, error_last, ending the game).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/Code_Error.h"
#include "script/Event_Name.h"
#include "script/Script_Host.h"
#include "base/Option_Main.h"
#include "support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

// Dialogs whose error window records what it was asked and answers from a list (Ignore when it runs out);
// the clearing of input and the room change request are recorded into the same list of steps.
class ErrorWindowDialogs final : public Dialogs {
 public:
  // Keeps a borrowed pointer to the fixture's `steps` vector, which the StepsHost also writes to.
  // Window calls, input clears and room change requests therefore land in one list in the order
  // they happened. The vector must outlive these dialogs.
  explicit ErrorWindowDialogs(std::vector<std::string>* steps) : steps_(steps) {}
  // Each message is recorded only as "message", so the last test can count how many boxes still
  // reach the dialogs.
  void ShowMessage(std::string_view) override { steps_->push_back("message"); }
  // Always answers No, so the check on Confirm in the last test holds whether or not the dialogs
  // are closed for the run.
  bool Confirm(std::string_view) override { return false; }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view,
                                      std::string_view) override {
    return std::nullopt;
  }
  // Records which buttons were offered, followed by the text. For example, canIgnore true with
  // "Bad." records "window Abort/Ignore: Bad.".
  ErrorChoice ErrorWindow(std::string_view message, bool canIgnore) override {
    steps_->push_back(std::string(canIgnore ? "window Abort/Ignore: " : "window Abort: ") + std::string(message));
    // An Abort-only window answers Abort without taking anything from the queue. A window offering
    // Ignore whose queue is empty answers Ignore. This lets a case queue a second answer that only
    // a later Ignore-able window uses.
    if (!canIgnore || answers.empty()) return canIgnore ? ErrorChoice::Ignore : ErrorChoice::Abort;
    const ErrorChoice answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Filled per case by the tests. The front is popped once for each window that offers Ignore.
  std::deque<ErrorChoice> answers;

 private:
  // Not owned; it points at ErrorDisplayTest::steps.
  std::vector<std::string>* steps_;
};

// Opened in binary mode so the log's "\r\n" pairs reach the comparisons byte for byte.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Index 2 of the object list is itself "<undefined>", and any index outside a list also gives
// "<undefined>". So an existing but unnamed object and a missing one read alike. Any kind other
// than Object uses the time-line list.
std::string Names(NamedResource kind, int index) {
  static const std::vector<std::string> objects = {"obj_player", "obj_wall", "<undefined>", "obj_enemy"};
  static const std::vector<std::string> timeLines = {"tl_intro", "tl_waves"};
  // For example, Names(Object, 1) gives "obj_wall", a time-line kind with 1 gives "tl_waves", and
  // Names(Object, 4) gives "<undefined>".
  const auto& list = kind == NamedResource::Object ? objects : timeLines;
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : "<undefined>";
}

// A host that names resources from Names and writes down the room change requests and input clears errors
// ask for (into `steps` when given).
struct StepsHost : CScriptHost {
  // A null `steps` is allowed; EventNameTest only needs resource names, so nothing is recorded
  // there.
  explicit StepsHost(std::vector<std::string>* steps = nullptr) : steps(steps) {}
  std::string ResourceName(NamedResource kind, int index) override { return Names(kind, index); }
  void ClearInput() override {
    if (steps != nullptr) steps->push_back("clear input");
  }
  // Recorded as "request N", which is how the tests see kRequestEndAfterError.
  void RequestRoomChange(int request) override {
    if (steps != nullptr) steps->push_back("request " + std::to_string(request));
  }
  std::vector<std::string>* steps;
};

// Every piece of state the display reads or writes, set up fresh and given back afterwards; the test runs
// in a folder of its own, where the log is written.
class ErrorDisplayTest : public ::testing::Test {
 protected:
  // Saves the three error settings and the working folder so TearDown can put them back. It then
  // resets the error state and event context, and installs a StepsHost and ErrorWindowDialogs that
  // share `steps`.
  void SetUp() override {
    savedSettings_ = {GameSettings().ShowErrors, GameSettings().LogErrors, GameSettings().AbortOnErrors};
    savedFolder_ = fs::current_path();
    // The folder name joins the test's name and the process id, so concurrent test processes do
    // not share a log file.
    folder_ = fs::temp_directory_path() /
              ("errors_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()));
    // Clears anything left behind by an earlier process that had the same name and id.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Moving into the folder makes the relative kErrorLogName resolve there.
    fs::current_path(folder_);
    CurrentErrorState() = {};
    CurrentEventContext() = {};
    // The replaced host is kept so TearDown can reinstall it.
    previousHost_ = InstallScriptHost(std::make_unique<StepsHost>(&steps));
    auto dialogs = std::make_unique<ErrorWindowDialogs>(&steps);
    // A raw view is kept because ownership moves to the platform. It stays valid until TearDown
    // installs the default dialogs.
    dialogs_ = dialogs.get();
    InstallTestPlatform(std::move(dialogs));
  }

  // The default platform goes back first, so `dialogs_` is no longer in use. The working folder is
  // restored before the test folder is deleted, so the process is not left inside a removed
  // directory.
  void TearDown() override {
    InstallTestPlatform();
    InstallScriptHost(std::move(previousHost_));
    CurrentEventContext() = {};
    CurrentErrorState() = {};
    fs::current_path(savedFolder_);
    fs::remove_all(folder_);
    Settings(savedSettings_[0], savedSettings_[1], savedSettings_[2]);
  }

  static void Settings(bool show, bool log, bool abort) {
    GameSettings().ShowErrors = show;
    GameSettings().LogErrors = log;
    GameSettings().AbortOnErrors = abort;
  }

  // The log's content, or "(none)" when there is no log.
  static std::string Log() {
    // "(none)" tells a missing log apart from an empty one.
    if (!fs::exists(kErrorLogName)) return "(none)";
    return ReadFile(kErrorLogName);
  }

  std::vector<std::string> steps;
  ErrorWindowDialogs* dialogs_ = nullptr;

 private:
  // Held in the order show, log, abort, matching the arguments of Settings.
  std::array<bool, 3> savedSettings_{};
  std::unique_ptr<CScriptHost> previousHost_;
  fs::path savedFolder_, folder_;
};

TEST(EventNameTest, EveryTypeAndTheEdgesOfTheNameTables) {
  // A plain test rather than the fixture, so it installs a naming host itself and restores the
  // previous one at the end.
  std::unique_ptr<CScriptHost> previous = InstallScriptHost(std::make_unique<StepsHost>());
  struct Case {
    int type, number;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, "Create Event"},
      {1, 0, "Destroy Event"},
      {2, 0, "Alarm Event for alarm 0"},
      {2, 11, "Alarm Event for alarm 11"},
      {3, 0, " Step Event"},
      {3, 1, "Begin Step Event"},
      {3, 2, "End Step Event"},
      {3, 3, "<unknown> Step Event"},
      {3, -1, "<unknown> Step Event"},
      {4, 1, "Collision Event with object obj_wall"},
      {4, 2, "Collision Event with object <undefined>"},
      {4, 50, "Collision Event with object <undefined>"},
      {8, 0, "Draw Event"},
      {11, 0, "<Unknown Event>"},
      {-1, 0, "<Unknown Event>"},
      {kTimeLineEventType, 0, "<Unknown Event>"},
      // Keys: single names, digits, letters, keypad and function keys, and the gaps between them.
      {5, 0, "Keyboard Event for <no key> Key"},
      {5, 1, "Keyboard Event for <any key> Key"},
      {5, 2, "Keyboard Event for <unknown> Key"},
      {9, 8, "Key Press Event for <Backspace> Key"},
      {10, 13, "Key Release Event for <Enter> Key"},
      {5, 18, "Keyboard Event for <Alt> Key"},
      {5, 27, "Keyboard Event for <Escape> Key"},
      {5, 32, "Keyboard Event for <Space> Key"},
      {5, 33, "Keyboard Event for <Page Up> Key"},
      {5, 40, "Keyboard Event for <Down> Key"},
      {5, 41, "Keyboard Event for <unknown> Key"},
      {5, 45, "Keyboard Event for <Insert> Key"},
      {5, 46, "Keyboard Event for <Delete> Key"},
      {5, 47, "Keyboard Event for <unknown> Key"},
      {5, 48, "Keyboard Event for 0-key Key"},
      {9, 55, "Key Press Event for 7-key Key"},
      {5, 57, "Keyboard Event for 9-key Key"},
      {5, 58, "Keyboard Event for <unknown> Key"},
      {5, 64, "Keyboard Event for <unknown> Key"},
      {5, 65, "Keyboard Event for A-key Key"},
      {5, 90, "Keyboard Event for Z-key Key"},
      {5, 91, "Keyboard Event for <unknown> Key"},
      {5, 96, "Keyboard Event for Keypad 0 Key"},
      {5, 105, "Keyboard Event for Keypad 9 Key"},
      {5, 106, "Keyboard Event for Keypad * Key"},
      {5, 107, "Keyboard Event for Keypad + Key"},
      {5, 108, "Keyboard Event for <unknown> Key"},
      {5, 109, "Keyboard Event for Keypad - Key"},
      {5, 110, "Keyboard Event for Keypad . Key"},
      {5, 111, "Keyboard Event for Keypad / Key"},
      {5, 112, "Keyboard Event for F1 Key"},
      {10, 123, "Key Release Event for F12 Key"},
      {5, 124, "Keyboard Event for <unknown> Key"},
      {5, -1, "Keyboard Event for <unknown> Key"},
      // Mouse and joystick.
      {6, 0, "Mouse Event for Left Button"},
      {6, 3, "Mouse Event for No Button"},
      {6, 11, "Mouse Event for Mouse Leave"},
      {6, 12, "Mouse Event for <unknown>"},
      {6, 16, "Mouse Event for Joystick 1 Left"},
      {6, 19, "Mouse Event for Joystick 1 Down"},
      {6, 20, "Mouse Event for <unknown>"},
      {6, 21, "Mouse Event for Joystick 1 Button 1"},
      {6, 28, "Mouse Event for Joystick 1 Button 8"},
      {6, 29, "Mouse Event for <unknown>"},
      {6, 31, "Mouse Event for Joystick 2 Left"},
      {6, 34, "Mouse Event for Joystick 2 Down"},
      {6, 35, "Mouse Event for <unknown>"},
      {6, 36, "Mouse Event for Joystick 2 Button 1"},
      {6, 43, "Mouse Event for Joystick 2 Button 8"},
      {6, 44, "Mouse Event for <unknown>"},
      {6, 50, "Mouse Event for Glob Left Button"},
      {6, 58, "Mouse Event for Glob Middle Released"},
      {6, 59, "Mouse Event for <unknown>"},
      {6, 60, "Mouse Event for Mouse Wheel Up"},
      {6, 61, "Mouse Event for Mouse Wheel Down"},
      {6, 62, "Mouse Event for <unknown>"},
      // Other events.
      {7, 0, "Other Event: Outside Room"},
      {7, 9, "Other Event: No More Health"},
      {7, 10, "Other Event: User Defined 0"},
      {7, 25, "Other Event: User Defined 15"},
      {7, 26, "Other Event: <unknown>"},
      {7, 30, "Other Event: Close Button"},
      {7, 39, "Other Event: <unknown>"},
      {7, 40, "Other Event: Outside View 0"},
      {7, 47, "Other Event: Outside View 7"},
      {7, 48, "Other Event: <unknown>"},
      {7, 50, "Other Event: Boundary View 0"},
      {7, 57, "Other Event: Boundary View 7"},
      {7, 58, "Other Event: <unknown>"},
  };
  // The streamed type/number pair identifies which row failed.
  for (const Case& c : cases) EXPECT_EQ(EventName(c.type, c.number), c.name) << c.type << "/" << c.number;
  // With no host, a collision still gets a name: the object becomes "<undefined>".
  InstallScriptHost(nullptr);
  EXPECT_EQ(EventName(4, 0), "Collision Event with object <undefined>");
  InstallScriptHost(std::move(previous));
}

// All settings are off, so nothing is shown or logged, and the heading built for the running event
// can be read from CurrentErrorState().last.
TEST_F(ErrorDisplayTest, RuntimeErrorsCarryTheHeadingOfTheRunningEvent) {
  Settings(false, false, false);
  struct Case {
    REventContext event;
    bool fatal;
    const char* shown;
  };
  // Traced from the rows: in {3, 4, 1, 6}, 3 names obj_enemy, the collision with object 1 names
  // obj_wall, and action index 6 appears as "action number 7". Time-line rows replace the event
  // line with "at time step" and "of time line".
  const Case cases[] = {
      {{0, 3, 0, 0}, false, "ERROR in\r\naction number 1\r\nof  Step Event\r\nfor object obj_player:\r\n\r\nBoom."},
      {{3, 4, 1, 6}, false,
       "ERROR in\r\naction number 7\r\nof Collision Event with object obj_wall\r\nfor object obj_enemy:\r\n\r\nBoom."},
      {{2, 0, 0, 0}, false, "ERROR in\r\naction number 1\r\nof Create Event\r\nfor object <undefined>:\r\n\r\nBoom."},
      {{9, 7, 3, 0}, false,
       "ERROR in\r\naction number 1\r\nof Other Event: Game End\r\nfor object <undefined>:\r\n\r\nBoom."},
      {{1, kTimeLineEventType, 30, 4}, false,
       "ERROR in\r\naction number 5\r\nat time step 30\r\nof time line tl_waves:\r\n\r\nBoom."},
      {{5, kTimeLineEventType, 0, 0}, false,
       "ERROR in\r\naction number 1\r\nat time step 0\r\nof time line <undefined>:\r\n\r\nBoom."},
      {{1, 8, 0, 1}, true, "FATAL ERROR in\r\naction number 2\r\nof Draw Event\r\nfor object obj_wall:\r\n\r\nBoom."},
      {{0, kTimeLineEventType, 5, 0}, true,
       "FATAL ERROR in\r\naction number 1\r\nat time step 5\r\nof time line tl_intro:\r\n\r\nBoom."},
  };
  for (const Case& c : cases) {
    // Reset for every row, since the later test shows that after a fatal error nothing more is
    // stored.
    CurrentErrorState() = {};
    CurrentEventContext() = c.event;
    ShowRuntimeError("Boom.", c.fatal);
    EXPECT_EQ(CurrentErrorState().last, c.shown);
    // The abort setting is off, so only the error's own fatality ends the game.
    EXPECT_EQ(GameAbortedByError(), c.fatal) << c.shown;
  }
}

// The steps of ShowError in their order under each combination of the settings, the error's own fatality
// and the player's answer.
TEST_F(ErrorDisplayTest, SettingsSteerWindowLogAndEnd) {
  struct Case {
    bool show, log, abort, fatal;
    ErrorChoice answer;
    std::vector<std::string> steps;
    bool logged, ended;
  };
  const std::string kWindow = "window Abort/Ignore: Bad.", kAbortOnly = "window Abort: Bad.";
  const std::string kEnd = "request " + std::to_string(kRequestEndAfterError);
  // Reading the rows: a fatal error or AbortOnErrors offers only Abort and requests the end
  // without asking. Without ShowErrors, the queued answer is never used, as in the row whose Abort
  // still does not end the game. Input is cleared in every row after any window.
  const Case cases[] = {
      {true, false, false, false, ErrorChoice::Ignore, {kWindow, "clear input"}, false, false},
      {true, false, false, false, ErrorChoice::Abort, {kWindow, "clear input", kEnd}, false, true},
      {true, false, false, true, ErrorChoice::Ignore, {kAbortOnly, "clear input", kEnd}, false, true},
      {true, false, true, false, ErrorChoice::Ignore, {kAbortOnly, "clear input", kEnd}, false, true},
      {true, true, false, false, ErrorChoice::Ignore, {kWindow, "clear input"}, true, false},
      {true, true, true, false, ErrorChoice::Ignore, {kAbortOnly, "clear input", kEnd}, true, true},
      {false, false, false, false, ErrorChoice::Abort, {"clear input"}, false, false},
      {false, true, false, false, ErrorChoice::Abort, {"clear input"}, true, false},
      {false, false, true, false, ErrorChoice::Ignore, {"clear input", kEnd}, false, true},
      {false, true, false, true, ErrorChoice::Ignore, {"clear input", kEnd}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "show " << c.show << " log " << c.log << " abort " << c.abort << " fatal "
                                    << c.fatal);
    // Every piece of per-case state is reset so each row starts as a fresh run with an empty log.
    CurrentErrorState() = {};
    fs::remove(kErrorLogName);
    steps.clear();
    Settings(c.show, c.log, c.abort);
    dialogs_->answers = {c.answer};
    ShowError("Bad.", c.fatal);
    EXPECT_EQ(steps, c.steps);
    // Each log entry is the message followed by three "\r\n" pairs.
    EXPECT_EQ(Log(), c.logged ? "Bad.\r\n\r\n\r\n" : "(none)");
    // The message is stored and `occurred` is set whatever the settings say.
    EXPECT_EQ(CurrentErrorState().last, "Bad.");
    EXPECT_TRUE(CurrentErrorState().occurred);
    EXPECT_EQ(GameAbortedByError(), c.ended);
  }
}

// Logging alone is on, so no dialogs or end request interfere with the file contents.
TEST_F(ErrorDisplayTest, FirstLogOfARunReplacesTheOldLogLaterOnesAppend) {
  Settings(false, true, false);
  {
    // This content must be gone after the run's first error is logged.
    std::ofstream(kErrorLogName) << "left by the previous run\r\n";
  }
  // A bare "\r" inside the message is written as it is; only the entry's trailing pairs are added.
  ShowError("first\rsecond line", false);
  EXPECT_EQ(Log(), "first\rsecond line\r\n\r\n\r\n");
  ShowError("next", false);
  EXPECT_EQ(Log(), "first\rsecond line\r\n\r\n\r\nnext\r\n\r\n\r\n");
  EXPECT_EQ(CurrentErrorState().last, "next");

  // Resetting the error state counts as a new run, so the next entry replaces the file again.
  CurrentErrorState() = {};  // a new run
  ShowError("again", false);
  EXPECT_EQ(Log(), "again\r\n\r\n\r\n");
}

// The failed write to the blocked path still uses up the run's "first log". The next error appends
// after "kept\r\n" instead of replacing it.
TEST_F(ErrorDisplayTest, ALogThatCannotBeWrittenIsSkippedAndLaterErrorsAppend) {
  Settings(false, true, false);
  fs::create_directory(kErrorLogName);  // in the way of the file
  ShowError("lost", false);
  EXPECT_EQ(CurrentErrorState().last, "lost");
  fs::remove(kErrorLogName);
  {
    std::ofstream(kErrorLogName) << "kept\r\n";
  }
  ShowError("kept too", false);
  EXPECT_EQ(Log(), "kept\r\nkept too\r\n\r\n\r\n");
}

// Only the first error leaves a window, an input clear, an end request, a log entry and the stored
// text. The second and third change nothing.
TEST_F(ErrorDisplayTest, AfterAFatalErrorLaterErrorsAreNeitherShownNorLoggedNorStored) {
  Settings(true, true, false);
  ShowError("first", true);
  ShowRuntimeError("second", false);
  ShowError("third", true);
  EXPECT_EQ(steps, (std::vector<std::string>{"window Abort: first", "clear input",
                                             "request " + std::to_string(kRequestEndAfterError)}));
  EXPECT_EQ(Log(), "first\r\n\r\n\r\n");
  EXPECT_EQ(CurrentErrorState().last, "first");
  EXPECT_TRUE(GameAbortedByError());
}

TEST_F(ErrorDisplayTest, WithoutAGameAFatalErrorStillMarksTheGameAborted) {
  // Without a host, no input clear or room change request can be recorded. Errors are not shown
  // either, so `steps` must stay empty.
  InstallScriptHost(nullptr);
  Settings(false, false, true);
  // AbortOnErrors is on, so this error ends the game even with no host to receive the request.
  ShowRuntimeError("Stop.");
  EXPECT_TRUE(GameAbortedByError());
  EXPECT_TRUE(steps.empty());
}

// Headless, the error goes to standard error and the answer source decides Abort or Ignore.
TEST_F(ErrorDisplayTest, HeadlessErrorsGoToStandardErrorAndTheAnswerSourceMayAbort) {
  Settings(true, false, false);
  int asked = 0;
  // Answered in order: nullopt and "ignore" both leave the game running, and "abort" ends it.
  std::deque<std::optional<std::string>> answers = {std::nullopt, "ignore", "abort"};
  InstallTestPlatform(MakeHeadlessDialogs([&]() {
    ++asked;
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
  }));
  // Each error becomes one "[error] " line on standard error. The "\r\n" in "one\r\ntwo" is
  // printed as the two characters backslash and n, so each error stays on one line.
  testing::internal::CaptureStderr();
  ShowError("one\r\ntwo", false);
  EXPECT_FALSE(GameAbortedByError());
  ShowError("three", false);
  EXPECT_FALSE(GameAbortedByError());
  ShowError("four", false);
  EXPECT_TRUE(GameAbortedByError());
  // Without this reset, the abort from "four" would suppress "five", as the fatal-error test
  // shows.
  CurrentErrorState() = {};
  ShowError("five", true);  // nothing to answer: there is only Abort
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[error] one\\ntwo\n[error] three\n[error] four\n[error] five\n");
  // Three questions were asked for four errors, because the fatal "five" offers only Abort.
  EXPECT_EQ(asked, 3);
}

// Once the player was shown the error that ends the game, the dialogs show nothing more: not the unexpected
// failure of the clean-up, not a message, not a question (No); a new run shows them again. An error that ends
// the game unseen (errors not shown) leaves them open.
TEST_F(ErrorDisplayTest, TheErrorThatEndsTheGameIsTheLastBoxTheRunShows) {
  // `closed` is expected only when the player actually saw the error that ended the game. An
  // ignored error or an ending reached with ShowErrors off leaves the dialogs open.
  const struct {
    const char* what;
    bool show, abortOnErrors;
    ErrorChoice answer;
    bool closed;
  } cases[] = {
      {"aborted", true, false, ErrorChoice::Abort, true},
      {"fatal by the settings", true, true, ErrorChoice::Ignore, true},
      {"ignored", true, false, ErrorChoice::Ignore, false},
      {"ended unseen", false, true, ErrorChoice::Abort, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentErrorState() = {};
    Settings(c.show, false, c.abortOnErrors);
    // The second Abort is used only by the later "again" window when the dialogs are still open,
    // which makes the Abort check hold in every case.
    dialogs_->answers = {c.answer, ErrorChoice::Abort};
    ShowError("Bad.", false);
    // Cleared so that only what follows the first error is compared.
    steps.clear();
    EXPECT_EQ(DialogsClosedForTheRun(), c.closed);
    ShowUnexpectedError();
    Platform().Dialogs().ShowMessage("after");
    EXPECT_FALSE(Platform().Dialogs().Confirm("Sure?"));
    EXPECT_EQ(Platform().Dialogs().ErrorWindow("again", true), ErrorChoice::Abort);
    const std::vector<std::string> shown = {"message", "message", "window Abort/Ignore: again"};
    // In every case exactly one end request is recorded after the clear. It is removed here so the
    // rest of the list shows only what the dialogs displayed.
    EXPECT_EQ(std::erase(steps, "request " + std::to_string(kRequestEndAfterError)), 1u);
    // When open, the unexpected error and "after" each record "message". When closed, nothing is
    // recorded, yet ErrorWindow still answers Abort.
    EXPECT_EQ(steps, c.closed ? std::vector<std::string>{} : shown);
  }
  // A new run reopens the dialogs.
  CurrentErrorState() = {};
  EXPECT_FALSE(DialogsClosedForTheRun());
}

}  // namespace
