/*
 * Builds the readable name of an event from its type and subtype number. A subtype is looked up
 * first in a table of single names, then in runs of consecutive numbers that share a prefix and
 * count from a start value. A number found in neither reads "<unknown>". EventName picks the
 * wording for each type and adds the subtype's name, and names of objects come from the script
 * host.
 */
#include "script/Event_Name.h"

#include "base/Support_Reset.h"
#include "script/Script_Host.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kUnknown = "<unknown>";

struct NumberedName {
  int number;
  std::string_view name;
};

// The name `number` has in a table of single names, or nothing.
const std::string_view* FindName(std::span<const NumberedName> table, int number) {
  // The scan is linear. The returned pointer points into a table with static storage, so it stays
  // valid after the call.
  for (const NumberedName& entry : table)
    if (entry.number == number) return &entry.name;
  return nullptr;
}

// A run of numbers named by a prefix and a count from `first`: "User Defined 0" ... "User Defined 15".
struct NumberedRun {
  int from, to;  // inclusive
  std::string_view prefix;
  int first;
};

std::string RunName(std::span<const NumberedRun> runs, int number) {
  for (const NumberedRun& run : runs)
    if (number >= run.from && number <= run.to) return std::string(run.prefix) + std::to_string(number - run.from + run.first);
  return std::string(kUnknown);
}

constexpr NumberedName kKeyNames[] = {
    {0, "<no key>"},      {1, "<any key>"},   {8, "<Backspace>"},   {9, "<Tab>"},      {13, "<Enter>"},
    {16, "<Shift>"},      {17, "<Ctrl>"},     {18, "<Alt>"},        {27, "<Escape>"},  {32, "<Space>"},
    {33, "<Page Up>"},    {34, "<Page Down>"}, {35, "<End>"},       {36, "<Home>"},    {37, "<Left>"},
    {38, "<Up>"},         {39, "<Right>"},    {40, "<Down>"},       {45, "<Insert>"},  {46, "<Delete>"},
    {106, "Keypad *"},    {107, "Keypad +"},  {109, "Keypad -"},    {110, "Keypad ."}, {111, "Keypad /"},
};
constexpr NumberedRun kKeyRuns[] = {{96, 105, "Keypad ", 0}, {112, 123, "F", 1}};

std::string KeyName(int key) {
  if (const std::string_view* name = FindName(kKeyNames, key)) return std::string(*name);
  // Digits and letters: the character itself, as in "7-key" and "A-key".
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key)) + "-key";
  // A key that is not in the table, is not a digit or capital letter, and lies outside both runs
  // reads "<unknown>". Key 100 lies in 96 to 105 and reads "Keypad 4".
  return RunName(kKeyRuns, key);
}

constexpr NumberedName kMouseNames[] = {
    {0, "Left Button"},           {1, "Right Button"},          {2, "Middle Button"},
    {3, "No Button"},             {4, "Left Pressed"},          {5, "Right Pressed"},
    {6, "Middle Pressed"},        {7, "Left Released"},         {8, "Right Released"},
    {9, "Middle Released"},       {10, "Mouse Enter"},          {11, "Mouse Leave"},
    {16, "Joystick 1 Left"},      {17, "Joystick 1 Right"},     {18, "Joystick 1 Up"},
    {19, "Joystick 1 Down"},      {31, "Joystick 2 Left"},      {32, "Joystick 2 Right"},
    {33, "Joystick 2 Up"},        {34, "Joystick 2 Down"},      {50, "Glob Left Button"},
    {51, "Glob Right Button"},    {52, "Glob Middle Button"},   {53, "Glob Left Pressed"},
    {54, "Glob Right Pressed"},   {55, "Glob Middle Pressed"},  {56, "Glob Left Released"},
    {57, "Glob Right Released"},  {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"},
    {61, "Mouse Wheel Down"},
};
constexpr NumberedRun kMouseRuns[] = {{21, 28, "Joystick 1 Button ", 1}, {36, 43, "Joystick 2 Button ", 1}};

std::string MouseName(int number) {
  if (const std::string_view* name = FindName(kMouseNames, number)) return std::string(*name);
  // Mouse numbers 21 to 28 read "Joystick 1 Button 1" to "Joystick 1 Button 8". Numbers such as
  // 20, 29 and 30 are in neither table and read "<unknown>".
  return RunName(kMouseRuns, number);
}

constexpr NumberedName kOtherNames[] = {
    {0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},    {3, "Game End"},
    {4, "Room Start"},   {5, "Room End"},           {6, "No More Lives"}, {7, "Animation End"},
    {8, "End Of Path"},  {9, "No More Health"},     {30, "Close Button"},
};
constexpr NumberedRun kOtherRuns[] = {
    {10, 25, "User Defined ", 0}, {40, 47, "Outside View ", 0}, {50, 57, "Boundary View ", 0}};

std::string OtherName(int number) {
  if (const std::string_view* name = FindName(kOtherNames, number)) return std::string(*name);
  return RunName(kOtherRuns, number);
}

// The step subtype's word; the normal step has none, so its event reads " Step Event".
std::string_view StepName(int number) {
  constexpr std::array<std::string_view, 3> kStepNames = {"", "Begin", "End"};
  // Only 0 to 2 index the array, so number 1 gives "Begin Step Event" and any other number gives
  // "<unknown> Step Event".
  return number >= 0 && number < static_cast<int>(kStepNames.size()) ? kStepNames[number] : kUnknown;
}

}  // namespace

REventContext& CurrentEventContext() {
  // A function-local static, so one context object serves the whole program and is created on the
  // first call.
  static CRunnerState<REventContext> context;
  return *context;
}

// Nothing is cached here; each call asks the script host again.
std::string ResourceName(NamedResource kind, int index) { return ScriptHost().ResourceName(kind, index); }

// Types 5, 9 and 10 share KeyName, so a letter or digit key reads as "Keyboard Event for 7-key
// Key". Any type outside 0 to 10, kTimeLineEventType among them, gives "<Unknown Event>".
std::string EventName(int type, int number) {
  switch (type) {
    case 0: return "Create Event";
    case 1: return "Destroy Event";
    case 2: return "Alarm Event for alarm " + std::to_string(number);
    case 3: return std::string(StepName(number)) + " Step Event";
    case 4: return "Collision Event with object " + ResourceName(NamedResource::Object, number);
    case 5: return "Keyboard Event for " + KeyName(number) + " Key";
    case 6: return "Mouse Event for " + MouseName(number);
    case 7: return "Other Event: " + OtherName(number);
    case 8: return "Draw Event";
    case 9: return "Key Press Event for " + KeyName(number) + " Key";
    case 10: return "Key Release Event for " + KeyName(number) + " Key";
    default: return "<Unknown Event>";
  }
}
