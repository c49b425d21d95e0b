#include "resources/Event_Class.h"

#include <span>

#include "resources/Object_Main.h"
#include "resources/Resource_List.h"
#include "startup/Support_Stream.h"

namespace {

// The smallest action record: fourteen Integers and Booleans and two empty Strings.
constexpr size_t kMinActionBytes = 16 * 4;

}  // namespace

bool CEvent::ReadEvent(CStream& stream) {
  Clear();
  if (stream.ReadInteger() != kEventVersion) return false;
  const int32_t count = stream.ReadInteger();
  if (!CountFits(stream, count, kMinActionBytes)) return false;
  std::vector<std::unique_ptr<CAction>> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto action = std::make_unique<CAction>();
    if (!action->ReadAction(stream)) return false;
    read.push_back(std::move(action));
  }
  actions_ = std::move(read);
  return true;
}

CAction* CEvent::ActionAt(int32_t index) const {
  return index >= 0 && index < Count() ? actions_[index].get() : nullptr;
}

void CEvent::AddCodeAction(std::string_view code) { actions_.push_back(CAction::CreateCodeAction(code)); }

namespace {

struct RNamedCode {
  int32_t code;
  const char* name;
};

constexpr RNamedCode kKeyNames[] = {
    {0, "<no key>"},    {1, "<any key>"},    {8, "<Backspace>"},  {9, "<Tab>"},       {13, "<Enter>"},
    {16, "<Shift>"},    {17, "<Ctrl>"},      {18, "<Alt>"},       {27, "<Escape>"},   {32, "<Space>"},
    {33, "<Page Up>"},  {34, "<Page Down>"}, {35, "<End>"},       {36, "<Home>"},     {37, "<Left>"},
    {38, "<Up>"},       {39, "<Right>"},     {40, "<Down>"},      {45, "<Insert>"},   {46, "<Delete>"},
    {106, "Keypad *"},  {107, "Keypad +"},   {109, "Keypad -"},   {110, "Keypad ."},  {111, "Keypad /"},
};

constexpr RNamedCode kMouseNames[] = {
    {0, "Left Button"},         {1, "Right Button"},         {2, "Middle Button"},
    {3, "No Button"},           {4, "Left Pressed"},         {5, "Right Pressed"},
    {6, "Middle Pressed"},      {7, "Left Released"},        {8, "Right Released"},
    {9, "Middle Released"},     {10, "Mouse Enter"},         {11, "Mouse Leave"},
    {16, "Joystick 1 Left"},    {17, "Joystick 1 Right"},    {18, "Joystick 1 Up"},
    {19, "Joystick 1 Down"},    {31, "Joystick 2 Left"},     {32, "Joystick 2 Right"},
    {33, "Joystick 2 Up"},      {34, "Joystick 2 Down"},     {50, "Glob Left Button"},
    {51, "Glob Right Button"},  {52, "Glob Middle Button"},  {53, "Glob Left Pressed"},
    {54, "Glob Right Pressed"}, {55, "Glob Middle Pressed"}, {56, "Glob Left Released"},
    {57, "Glob Right Released"}, {58, "Glob Middle Released"}, {60, "Mouse Wheel Up"},
    {61, "Mouse Wheel Down"},
};

constexpr RNamedCode kOtherNames[] = {
    {0, "Outside Room"}, {1, "Intersect Boundary"}, {2, "Game Start"},    {3, "Game End"},
    {4, "Room Start"},   {5, "Room End"},           {6, "No More Lives"}, {7, "Animation End"},
    {8, "End Of Path"},  {9, "No More Health"},     {30, "Close Button"},
};

const char* FindName(std::span<const RNamedCode> table, int32_t code) {
  for (const RNamedCode& entry : table)
    if (entry.code == code) return entry.name;
  return nullptr;
}

// `prefix` + (code - first + base) for a code in first .. last, else empty.
std::string Numbered(int32_t code, int32_t first, int32_t last, const char* prefix, int32_t base) {
  return code >= first && code <= last ? prefix + std::to_string(code - first + base) : std::string();
}

std::string MouseName(int32_t number) {
  if (const char* name = FindName(kMouseNames, number)) return name;
  std::string name = Numbered(number, 21, 28, "Joystick 1 Button ", 1);
  if (name.empty()) name = Numbered(number, 36, 43, "Joystick 2 Button ", 1);
  return name.empty() ? "<unknown>" : name;
}

std::string OtherName(int32_t number) {
  if (const char* name = FindName(kOtherNames, number)) return name;
  std::string name = Numbered(number, 10, 25, "User Defined ", 0);
  if (name.empty()) name = Numbered(number, 40, 47, "Outside View ", 0);
  if (name.empty()) name = Numbered(number, 50, 57, "Boundary View ", 0);
  return name.empty() ? "<unknown>" : name;
}

std::string StepName(int32_t number) {
  switch (number) {
    case 0: return "";
    case 1: return "Begin";
    case 2: return "End";
    default: return "<unknown>";
  }
}

}  // namespace

std::string KeyName(int32_t key) {
  if (const char* name = FindName(kKeyNames, key)) return name;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key)) + "-key";
  std::string name = Numbered(key, 96, 105, "Keypad ", 0);
  if (name.empty()) name = Numbered(key, 112, 123, "F", 1);
  return name.empty() ? "<unknown>" : name;
}

std::string EventDisplayName(int32_t type, int32_t number) {
  switch (type) {
    case kEventCreate: return "Create Event";
    case kEventDestroy: return "Destroy Event";
    case kEventAlarm: return "Alarm Event for alarm " + std::to_string(number);
    case kEventStep: return StepName(number) + " Step Event";
    case kEventCollision: return "Collision Event with object " + ObjectName(number);
    case kEventKeyboard: return "Keyboard Event for " + KeyName(number) + " Key";
    case kEventMouse: return "Mouse Event for " + MouseName(number);
    case kEventOther: return "Other Event: " + OtherName(number);
    case kEventDraw: return "Draw Event";
    case kEventKeyPress: return "Key Press Event for " + KeyName(number) + " Key";
    case kEventKeyRelease: return "Key Release Event for " + KeyName(number) + " Key";
    default: return "<Unknown Event>";
  }
}
