// The numbering of events used everywhere in the runner: event types (the index of an object's event table)
// and the event numbers within the types whose numbers have names of their own.
#pragma once

#include <cstdint>

enum : int32_t {
  kEventCreate = 0,
  kEventDestroy = 1,
  kEventAlarm = 2,
  kEventStep = 3,
  kEventCollision = 4,
  kEventKeyboard = 5,
  kEventMouse = 6,
  kEventOther = 7,
  kEventDraw = 8,
  kEventKeyPress = 9,
  kEventKeyRelease = 10,
};
constexpr int32_t kEventTypeCount = 11;
// Event numbers stay below this: the largest are collision events, numbered by object index, and object
// indices stop where instance ids begin.
constexpr int32_t kEventNumberLimit = 100000;

// Step events.
enum : int32_t {
  kStepNormal = 0,
  kStepBegin = 1,
  kStepEnd = 2,
};

// Other events.
enum : int32_t {
  kOtherOutsideRoom = 0,
  kOtherIntersectBoundary = 1,
  kOtherGameStart = 2,
  kOtherGameEnd = 3,
  kOtherRoomStart = 4,
  kOtherRoomEnd = 5,
  kOtherNoMoreLives = 6,
  kOtherAnimationEnd = 7,
  kOtherEndOfPath = 8,
  kOtherNoMoreHealth = 9,
  kOtherUserDefined0 = 10,  // to 25: user events 0 to 15
  kOtherCloseButton = 30,
  kOtherOutsideView0 = 40,   // to 47: views 0 to 7
  kOtherBoundaryView0 = 50,  // to 57
};

// The draw event has one number.
constexpr int32_t kDrawNormal = 0;
