// Actions as read from the game data, compiled and run by the action list interpreter: blocks, questions,
// else, repeat and exit, targets, relative arguments, argument kinds and constant folding, the argument
// array of code actions, failing calls and the compile error texts of every compile pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GamePack_Objects.h"
#include "resources/Event_Action.h"
#include "resources/Library_Init.h"
#include "resources/Object_Main.h"
#include "resources/ScriptPack.h"
#include "runtime/Event_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Nesting.h"
#include "script/Event_Name.h"
#include "support/GameFixture.h"

using gamepack::ActionRecord;

namespace {

// What a logging call saw.
struct RCall {
  std::string text;  // the arguments, each followed by a space
  // The instance ids the call ran for, compared with self->id and other->id to show whose event a
  // target or question switched to.
  int32_t self, other;
  bool relative;  // argument_relative
  int action;     // event_action
  bool operator==(const RCall&) const = default;
};

// A function-local static, so that the plain function pointers registered as script functions can
// append to it without captures; SetUp and Run clear it, so it holds only the calls of one run.
std::vector<RCall>& Calls() {
  static std::vector<RCall> calls;
  return calls;
}

// Strings come back in single quotes and reals without trailing zeros, so expected texts read like
// the literals in the actions.
std::string Text(const RValue& v) {
  if (v.IsString()) return "'" + v.string + "'";
  std::string s = std::to_string(v.real);
  // std::to_string gives six decimals: 12 becomes "12.000000", then "12." here and "12" after the
  // dot is dropped; 0.5 becomes "0.500000" and then "0.5".
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

// action_log(...): records its arguments.
void LogFunction(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int argc, RValue&, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  std::string text;
  for (int i = 0; i < argc; ++i) text += Text(args[i]) + " ";
  // The context is read at call time, so the relative flag and action index are the ones the
  // interpreter set for the action running now.
  const REventContext& c = CurrentEventContext();
  Calls().push_back({text, self->id, other->id, c.argumentRelative, c.action});
}
// action_answer(value): records "?" and gives its argument back.
void AnswerFunction(CVariableOwner* selfOwner, CVariableOwner* otherOwner, int, RValue& result, RValue* args) {
  CInstance* self = AsInstance(selfOwner);
  CInstance* other = AsInstance(otherOwner);
  // The "? " prefix tells a question's call apart from a logged one in the recorded texts.
  Calls().push_back({"? " + Text(args[0]) + " ", self->id, other->id, CurrentEventContext().argumentRelative,
                     CurrentEventContext().action});
  // The answer is the argument itself, so the question's truth comes from the argument text: in
  // the cases 0.5 counts as true and a string as false.
  result = args[0];
}

// A function action of the logging or answering function with the given argument texts, all of kind 0
// (expression) unless given.
ActionRecord Call(const char* function, std::vector<std::string> texts, std::vector<int32_t> kinds = {}) {
  ActionRecord a;
  // Function actions use execution type 1 with a function name; the code actions in
  // VariableAndCodeActions use 2 with codeText instead.
  a.executionType = 1;
  a.functionName = function;
  // Pads the kinds with 0 up to the number of texts and drops any extra, e.g. Call("f", {"a",
  // "b"}, {1}) gives kinds {1, 0}.
  kinds.resize(texts.size(), 0);
  a.argumentKinds = kinds;
  // The texts are moved only after their size has been used for the kinds.
  a.argumentTexts = std::move(texts);
  return a;
}
ActionRecord Log(const std::string& text) { return Call("action_log", {text}); }
// With hasTarget set, the target picks who answers: an object index makes each of its instances
// answer, and -4 names no instance.
ActionRecord Ask(const std::string& answer, int32_t target = -1) {
  ActionRecord a = Call("action_answer", {answer});
  a.isQuestion = true;
  a.hasTarget = true;
  a.target = target;
  return a;
}
// Carries only a kind, with no function or arguments; the begin, end, else and exit markers below
// are built this way.
ActionRecord Structure(int32_t kind) {
  ActionRecord a;
  a.kind = kind;
  return a;
}
// The count is a single expression argument; the cases show it rounded half to even and that
// nothing runs below one.
ActionRecord Repeat(const std::string& count) {
  ActionRecord a = Structure(kActionRepeat);
  a.argumentKinds = {0};
  a.argumentTexts = {count};
  return a;
}
const ActionRecord kBegin = Structure(kActionBeginBlock);
const ActionRecord kEnd = Structure(kActionEndBlock);
const ActionRecord kElse = Structure(kActionElse);
const ActionRecord kExit = Structure(kActionExit);

// Writes the actions as an event record and reads them back into `event` as the loader does.
void ReadActionsInto(CEvent& event, const std::vector<ActionRecord>& actions) {
  // Going through the writer and ReadEvent tests the actions as the loader parses them rather than
  // as built in memory.
  gamepack::EventRecord record;
  record.actions = actions;
  CStream s;
  gamepack::WriteEventRecord(s, record);
  // Rewinds the stream after writing so the read starts at the record's first byte.
  s.SetPosition(0);
  // A failed read is reported, but the test goes on with whatever was read.
  EXPECT_TRUE(event.ReadEvent(s));
}
std::unique_ptr<CEvent> ReadActions(const std::vector<ActionRecord>& actions) {
  auto event = std::make_unique<CEvent>();
  ReadActionsInto(*event, actions);
  return event;
}

class ActionList : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // SetUp runs for every test, but the static initializer registers the two functions only once
    // per process: -1 for action_log, which loops over argc, and 1 for action_answer, which reads
    // only args[0].
    static const bool registered = [] {
      RegisterFunction("action_log", LogFunction, -1);
      RegisterFunction("action_answer", AnswerFunction, 1);
      return true;
    }();
    (void)registered;
    // The static list would otherwise still hold the calls of earlier tests.
    Calls().clear();
    dialogs->keepHeadings = true;
    // Creates objects 0 to 3; object 2 gets instances only inside some tests, and object 3 stays
    // empty for the case of an object without instances.
    for (int i = 0; i < 4; ++i) NewObjectSlot();  // object 3 has no instances
    // self is an instance of object 0 and other one of object 1, so target 1 reaches other.
    self = &room.AddInstance(0);
    other = &room.AddInstance(1);
  }

  // Reads, compiles and runs the actions for self and other; the texts the calls logged.
  std::vector<std::string> Run(const std::vector<ActionRecord>& actions) {
    Calls().clear();
    // The event is kept in the fixture so a test can inspect its compiled actions after the run.
    event = ReadActions(actions);
    // A failed compile is reported but the list still runs.
    EXPECT_TRUE(event->CompileEvent());
    RunActionList(*event, self, other);
    std::vector<std::string> texts;
    for (const RCall& c : Calls()) texts.push_back(c.text);
    return texts;
  }

  CInstance* self = nullptr;
  CInstance* other = nullptr;
  std::unique_ptr<CEvent> event;
};

using Texts = std::vector<std::string>;

TEST_F(ActionList, QuestionsBlocksElseAndRepeat) {
  struct Case {
    const char* name;
    std::vector<ActionRecord> actions;
    Texts calls;
  };
  // In the third case the false Ask("0") skips Ask("1") together with that question's own body
  // Log("1"), so only Log("2") runs; in the case of 2.5, rounding half to even gives 2 runs.
  const Case cases[] = {
      {"true question runs its block, not the else branch",
       {Ask("1"), kBegin, Log("1"), Log("2"), kEnd, kElse, Log("3"), Log("4")},
       {"? 1 ", "1 ", "2 ", "4 "}},
      {"false question skips its block, runs the else branch",
       {Ask("0"), kBegin, Log("1"), Log("2"), kEnd, kElse, Log("3"), Log("4")},
       {"? 0 ", "3 ", "4 "}},
      {"a question directly after a question is the first one's body",
       {Ask("0"), Ask("1"), Log("1"), Log("2")},
       {"? 0 ", "2 "}},
      {"a skipped block skips the questions and blocks inside it",
       {Ask("0"), kBegin, Ask("1"), kBegin, Log("1"), kEnd, Log("2"), kEnd, kElse, kBegin, Log("3"), kEnd},
       {"? 0 ", "3 "}},
      {"0.5 is true, a string is false",
       {Ask("0.5"), Log("1"), Ask("'yes'"), Log("2"), kElse, Log("3")},
       {"? 0.5 ", "1 ", "? 'yes' ", "3 "}},
      {"repeat runs the block after it",
       {Repeat("3"), kBegin, Log("1"), Log("2"), kEnd, Log("3")},
       {"1 ", "2 ", "1 ", "2 ", "1 ", "2 ", "3 "}},
      {"a count below one runs nothing", {Repeat("-2"), Log("1"), Log("2")}, {"2 "}},
      {"a count is rounded, halves to even", {Repeat("2.5"), Log("1")}, {"1 ", "1 "}},
      {"exit inside a block inside a repeat ends the event",
       {Repeat("3"), kBegin, Log("1"), kExit, Log("2"), kEnd, Log("3")},
       {"1 "}},
      {"a block left open ends with the list", {kBegin, Log("1"), kBegin, Log("2")}, {"1 ", "2 "}},
      {"stray end blocks and elses do nothing", {kEnd, Log("1"), kElse, Log("2")}, {"1 ", "2 "}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.actions), c.calls) << c.name;
}

// Damaged data may chain questions far beyond what any game does: skipping them takes no stack, and running
// them ends in the nesting error instead of a stack overflow.
TEST_F(ActionList, ChainsOfQuestionsBeyondReason) {
  // Only the first false question is asked; the other 19999, with Log("1") as the innermost body,
  // form its skipped body, so just "? 0 " and "2 " are logged.
  std::vector<ActionRecord> no(20000, Ask("0"));
  no.push_back(Log("1"));
  no.push_back(Log("2"));
  EXPECT_EQ(Run(no).size(), 2u);  // the first question, then its body is skipped whole
  EXPECT_EQ(Calls().back().text, "2 ");
  EXPECT_TRUE(messages.empty());

  // True questions each run the next one, nesting 20000 deep, so one nesting error is expected and
  // Log("1") is never reached.
  std::vector<ActionRecord> yes(20000, Ask("1"));
  yes.push_back(Log("1"));
  Run(yes);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(kRecursionMessage), std::string::npos);
  EXPECT_NE(Calls().back().text, "1 ");
}

TEST_F(ActionList, EventActionNamesTheRunningActionFromZero) {
  // Indices count every action from 0: Log is 0, Repeat is 1, and both runs of Log("2") report 2.
  Run({Log("1"), Repeat("2"), Log("2")});
  std::vector<int> actions;
  for (const RCall& c : Calls()) actions.push_back(c.action);
  EXPECT_EQ(actions, (std::vector<int>{0, 2, 2}));
}

TEST_F(ActionList, TargetsAndTheRelativeOption) {
  // With other, object 1 has two live instances; the destroyed one added next must not be run for.
  CInstance* second = &room.AddInstance(1);
  room.AddInstance(1).destroyed = true;
  room.AddInstance(2);
  ActionRecord relative = Log("1");
  // Relative takes effect only when the action also offers it, which is why relativeNotOffered
  // logs false.
  relative.mayBeRelative = relative.relative = true;
  ActionRecord relativeNotOffered = Log("2");
  relativeNotOffered.relative = true;
  ActionRecord onOther = Log("3");
  onOther.hasTarget = true;
  // Target -2 runs the action for other, and the expected call swaps self and other.
  onOther.target = -2;
  ActionRecord onObject = Log("4");
  onObject.hasTarget = true;
  // Target 1 runs once per live instance of object 1 (other, then second), and the other instance
  // stays other throughout.
  onObject.target = 1;
  ActionRecord targetIgnored = Log("5");
  targetIgnored.target = -2;  // no target option: runs for self
  ActionRecord onNothing = Log("6");
  onNothing.hasTarget = true;
  // Target -4 names no instance, so "6" is never logged.
  onNothing.target = -4;
  Run({relative, relativeNotOffered, onOther, onObject, targetIgnored, onNothing});

  const int32_t s = self->id, o = other->id;
  EXPECT_EQ(Calls(), (std::vector<RCall>{{"1 ", s, o, true, 0},
                                         {"2 ", s, o, false, 1},
                                         {"3 ", o, s, false, 2},
                                         {"4 ", o, o, false, 3},
                                         {"4 ", second->id, o, false, 3},
                                         {"5 ", s, o, false, 4}}));
}

TEST_F(ActionList, QuestionsOnObjectsAnswerForEveryInstance) {
  room.AddInstance(2);
  room.AddInstance(2);
  struct Case {
    const char* name;
    std::vector<ActionRecord> actions;
    Texts calls;
  };
  // With two instances of object 2, "yes" needs both to answer 1, while the first 0 stops the
  // asking and takes the else branch.
  const Case cases[] = {
      {"all instances say yes", {Ask("1", 2), Log("1"), kElse, Log("0")}, {"? 1 ", "? 1 ", "1 "}},
      {"the first no ends the asking", {Ask("0", 2), Log("1"), kElse, Log("0")}, {"? 0 ", "0 "}},
      {"an object without instances answers yes", {Ask("0", 3), Log("1")}, {"1 "}},
      {"a target naming no instances answers yes", {Ask("0", -4), Log("1")}, {"1 "}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.actions), c.calls) << c.name;
}

TEST_F(ActionList, ArgumentKindsAndConstantFolding) {
  // Kinds: 0 expression, 1 and 15 string, 2 string unless quoted, anything else an expression.
  ActionRecord call = Call("action_log", {"3*4", "3*4", "hello", "'hello'", "3*4", "x", "", "1+global.n"},
                           {0, 1, 2, 2, 15, 2, 2, 5});
  event = ReadActions({call});
  ASSERT_TRUE(event->CompileEvent());
  const CAction& action = *event->ActionAt(0);
  const std::vector<int32_t> kinds(action.argumentKinds.begin(), action.argumentKinds.end());
  // Constant arguments are folded at compile time: their kind becomes -1 and their text is
  // cleared; only "1+global.n", which reads a variable, keeps code, with kind 0.
  EXPECT_EQ(kinds, (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, -1, 0}));
  EXPECT_EQ(action.argumentCodes[0], nullptr);  // folded: never evaluated again
  ASSERT_NE(action.argumentCodes[7], nullptr);
  for (const std::string& text : action.argumentTexts) EXPECT_TRUE(text.empty());

  // Sets global.n to 5 so that the unfolded argument gives 1+5 = 6.
  ASSERT_TRUE(Run({gamepack::CodeAction("global.n = 5")}).empty());
  // Run replaced the event, so the call is read and compiled again.
  event = ReadActions({call});
  ASSERT_TRUE(event->CompileEvent());
  RunActionList(*event, self, other);
  ASSERT_EQ(Calls().size(), 1u);
  // By kind: 0 gives "3*4" as 12, kinds 1 and 15 give it as the string '3*4', kind 2 quotes hello
  // and x and reads 'hello' as hello, and the empty text gives ''.
  EXPECT_EQ(Calls()[0].text, "12 '3*4' 'hello' 'hello' '3*4' 'x' '' 6 ");
}

TEST_F(ActionList, VariableAndCodeActions) {
  ActionRecord set;
  // Sets global.total to 10, then the relative copy adds 5 to make 15, and the code action's
  // argument0 is 15*2 = 30.
  set.kind = kActionVariable;
  set.executionType = 2;
  set.argumentKinds = {0, 0};
  set.argumentTexts = {"global.total", "10"};
  ActionRecord add = set;
  add.relative = true;
  add.argumentTexts = {"global.total", "5"};
  // A code action of a library: its arguments are argument0, argument1 for the code, and the script
  // arguments of the caller are back afterwards.
  ActionRecord withArguments;
  withArguments.executionType = 2;
  withArguments.mayBeRelative = withArguments.relative = true;
  withArguments.codeText = "action_log(argument0, argument1, argument_relative_seen())";
  withArguments.argumentKinds = {0, 1};
  withArguments.argumentTexts = {"global.total * 2", "two"};
  // Registered once through a static, like the fixture's functions; it reports the relative flag
  // the code action sees.
  static const bool registered = (RegisterFunction("argument_relative_seen",
      [](CVariableOwner*, CVariableOwner*, int, RValue& result, RValue*) {
        result = RValue(CurrentEventContext().argumentRelative ? 1.0 : 0.0);
      }, 0), true);
  (void)registered;

  // Sets the caller's argument and relative flag beforehand to check that both are restored after
  // the code action.
  ScriptArguments()[0] = RValue(std::string("caller"));
  CurrentEventContext().argumentRelative = false;
  EXPECT_EQ(Run({set, add, withArguments, Log("global.total")}), (Texts{"30 'two' 1 ", "15 "}));
  EXPECT_EQ(ScriptArguments()[0].string, "caller");
  EXPECT_FALSE(CurrentEventContext().argumentRelative);
}

TEST_F(ActionList, FailingCallsShowTheirErrorAndTheListGoesOn) {
  // The script compiles but fails when run, because it reads a variable that was never set.
  ASSERT_TRUE(LoadScripts({{{"scr_fail", "x = undefined_variable_here"}}}));
  ActionRecord missing = Call("no_such_function", {"1"});
  event = ReadActions({Call("scr_fail", {}), missing, Log("'after'")});
  // An unknown function is reported while the actions are read, before compiling.
  ASSERT_EQ(messages, (std::vector<std::string>{"Failed to locate action function no_such_function"}));
  messages.clear();
  ASSERT_TRUE(event->CompileEvent());
  // The unresolved action keeps function id -1 and produces no message while the list runs.
  EXPECT_EQ(event->ActionAt(1)->functionId, -1);
  RunActionList(*event, self, other);

  // Only scr_fail's runtime error is shown, no error stays pending, the game is not aborted, and
  // the later log still runs.
  ASSERT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
  EXPECT_NE(messages[0].find("In script scr_fail:"), std::string::npos) << messages[0];
  EXPECT_FALSE(CodeErrorPending());
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_FALSE(GameAbortedByError());
}

// The compile passes: what each one shows for code that does not compile, in the context of the code.
class CompilePasses : public ActionList {};

TEST_F(CompilePasses, ActionErrorsNameTheirObjectEventAndAction) {
  CObject& object = *GetObject(1);
  object.EventAt(kEventCreate, 0)->AddCodeAction("a = 1");
  // The alarm's second action fails on its second argument text; the message names it as action
  // number 2 and argument 1.
  ReadActionsInto(*object.EventAt(kEventAlarm, 3), {Log("1"), Call("action_log", {"1", "2 +"})});
  EXPECT_FALSE(CompileObjects());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("FATAL ERROR in\r\naction number 2\r\nof Alarm Event for alarm 3\r\nfor object "
                                      "__newobject1:\r\n\r\nCOMPILATION ERROR in argument 1\r"))
      << messages[0];

  // Resets the error state and messages so the second check starts from a clean state.
  CurrentErrorState() = ErrorState();
  messages.clear();
  // Clears the objects and makes three new slots so that object 2 exists for the step event.
  Objects().Clear();
  for (int i = 0; i < 3; ++i) NewObjectSlot();
  GetObject(2)->EventAt(kEventStep, 0)->AddCodeAction("if (");
  EXPECT_FALSE(CompileObjects());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with(
      "FATAL ERROR in\r\naction number 1\r\nof  Step Event\r\nfor object __newobject2:\r\n\r\nCOMPILATION ERROR "
      "in code action\r"))
      << messages[0];
  // A compile error in an object's action aborts the game.
  EXPECT_TRUE(GameAbortedByError());
}

TEST_F(CompilePasses, TimeLinesScriptsAndLibraryCode) {
  const int32_t line = NewTimeLineSlot();
  // The moment at 10 compiles; only the one at time step 40 fails, and the message names that
  // step.
  GetTimeLine(line)->AddMoment(10).AddCodeAction("a = 1");
  GetTimeLine(line)->AddMoment(40).AddCodeAction("a = ");
  EXPECT_FALSE(CompileTimeLines());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("FATAL ERROR in\r\naction number 1\r\nat time step 40\r\nof time line "
                                      "__newtimeline0:\r\n\r\nCOMPILATION ERROR in code action\r"))
      << messages[0];

  CurrentErrorState() = ErrorState();
  messages.clear();
  // Between the two scripts is a std::nullopt entry; only scr_bad's error is shown.
  CStream section = ScriptSection({{{"scr_good", "return 1"}}, std::nullopt, {{"scr_bad", "return )"}}});
  ASSERT_TRUE(ReadScriptSection(section));
  EXPECT_FALSE(CompileScripts());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("COMPILATION ERROR in Script: scr_bad\r")) << messages[0];

  // Library code: a text that fails does not stop the others, which run for a temporary instance.
  CurrentErrorState() = ErrorState();
  messages.clear();
  // With errors shown, the failing library text gives a message instead of passing silently.
  GameSettings().ShowErrors = true;
  // The empty text and "1 +" make no calls, while the first and last texts still log, giving 2
  // calls.
  LibraryInitCode() = {"action_log(1)", "", "1 +", "action_log(2)"};
  RunLibraryInitCode();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with("COMPILATION ERROR in library initialization code\r")) << messages[0];
  ASSERT_EQ(Calls().size(), 2u);
  // Both logged calls ran with self and other ids of 0.
  for (const RCall& call : Calls()) EXPECT_EQ(std::vector<int32_t>({call.self, call.other}), std::vector<int32_t>({0, 0}));
}

}  // namespace
