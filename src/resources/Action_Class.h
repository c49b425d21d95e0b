// CAction: one action of an event or a time line moment, as read from the game data: a call of a function
// with arguments, a piece of code, or a structural element (block, else, exit, repeat). Compiling and running
// actions (Event_Action) build on this record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/Code_Main.h"
#include "script/RValue.h"

class CSync;

constexpr int32_t kActionVersion = 440;
// An action has room for this many arguments.
constexpr int32_t kMaxActionArguments = 8;

// Argument kinds after compilation: the argument's value is known (argumentValues), or its expression is run
// each time (argumentCodes).
constexpr int32_t kArgumentConstant = -1;
constexpr int32_t kArgumentExpression = 0;
// Argument kinds as stored that are taken as text, not compiled.
constexpr int32_t kArgumentString = 1;
constexpr int32_t kArgumentStringOrExpression = 2;
constexpr int32_t kArgumentStringAlso = 15;

// Action kinds as stored.
enum : int32_t {
  kActionNormal = 0,
  kActionBeginBlock = 1,
  kActionEndBlock = 2,
  kActionElse = 3,
  kActionExit = 4,
  kActionRepeat = 5,
  kActionVariable = 6,
  kActionCode = 7,
};

// What an action does when it runs.
enum : int32_t {
  kExecuteNothing = 0,
  kExecuteFunction = 1,
  kExecuteCode = 2,
};

// The action record as the game data stores it, field by field in stream order. The argument kinds and the
// argument texts are each preceded by the argument count.
struct RActionRecord {
  int32_t version = kActionVersion;
  int32_t libraryId = 1;
  int32_t actionId = 0;
  int32_t kind = kActionNormal;
  bool mayBeRelative = false;
  bool isQuestion = false;
  bool hasTarget = false;
  int32_t executionType = kExecuteNothing;
  std::string functionName;
  std::string codeText;
  std::vector<int32_t> argumentKinds;  // one per argument
  int32_t target = -1;
  bool relative = false;
  std::vector<std::string> argumentTexts;  // one per argument
  bool negated = false;
  // Written instead of the two argument counts when set, so that tests can write damaged records.
  std::optional<int32_t> argumentCount, secondArgumentCount;
};
// Loading fails for another version, more than kMaxActionArguments arguments, or a second argument count
// that differs from the first; the stream is then left inside the record, so the caller fails as a whole.
void Sync(CSync& s, RActionRecord& record);

class CAction {
 public:
  // The run-time action of a record that loaded whole, its strings taken over. The function name is
  // resolved at once: an unknown name of a function action shows "Failed to locate action function " + name
  // and leaves the function id at -1.
  static std::unique_ptr<CAction> FromRecord(RActionRecord&& record);
  // A code action holding `code` as its first argument text.
  static std::unique_ptr<CAction> CreateCodeAction(std::string_view code);

  int32_t libraryId = 0;  // the action library that defined the action (information only)
  int32_t actionId = 0;   // the action's number within its library (information only)
  int32_t kind = kActionNormal;
  bool mayBeRelative = false;
  bool isQuestion = false;
  bool hasTarget = false;
  int32_t executionType = kExecuteNothing;
  int32_t functionId = -1;  // -1: no function, or its name was not found
  std::string codeText;
  int32_t argumentCount = 0;
  std::array<int32_t, kMaxActionArguments> argumentKinds{};
  int32_t target = -1;  // -1 self, -2 other, 0 or more an object index
  bool relative = false;
  std::array<std::string, kMaxActionArguments> argumentTexts;
  bool negated = false;  // a question's answer is inverted

  // Filled by compilation, which empties the texts: the program of a code action, the value of each
  // constant argument and the expression of each other one.
  std::unique_ptr<CCode> code;
  std::array<RValue, kMaxActionArguments> argumentValues;
  std::array<std::unique_ptr<CCode>, kMaxActionArguments> argumentCodes;
};
