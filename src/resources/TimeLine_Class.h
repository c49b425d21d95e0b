// CTimeLine: moments, each a step number with the actions that run when an instance's time line position
// passes it, kept sorted by strictly increasing step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "resources/Event_Class.h"

class CStream;
class CSync;

constexpr int32_t kTimeLineVersion = 500;

struct RMomentRecord {
  int32_t time = 0;  // the step
  REventRecord event;
};

// The time line record as the game data stores it: version, moment count and the moments in order.
struct RTimeLineRecord {
  int32_t version = kTimeLineVersion;
  std::vector<RMomentRecord> moments;
};
// Loading fails for another version, a count the data cannot hold, steps that do not strictly increase or
// a damaged event.
void Sync(CSync& s, RTimeLineRecord& record);

class CTimeLine {
 public:
  static constexpr int32_t kVersion = kTimeLineVersion;

  // Reads the time line record over the current moments: version 500, the moment count, then per moment its
  // step and an event record, whose actions are made as soon as it is read. False for another version, a
  // count the data cannot hold, a damaged event or steps that do not strictly increase (every look-up relies
  // on the order); the time line is then empty.
  bool ReadTimeLine(CStream& stream);

  int32_t MomentCount() const { return static_cast<int32_t>(times_.size()); }
  // The event of the moment at `position`, or nullptr outside the list.
  CEvent* MomentEvent(int32_t position) const;
  // The step of the moment at `position`, 0 outside the list.
  int32_t MomentTime(int32_t position) const;
  // The position of the moment at exactly `time`, or -1.
  int32_t FindMoment(int32_t time) const;
  // The position of the first moment at `time` or later; the moment count when there is none.
  int32_t FirstMomentFrom(double time) const;
  // The event of the moment at `time`, inserted empty at its sorted place when there is none.
  CEvent& AddMoment(int32_t time);
  // Removes the moment at exactly `time`, if there is one; later moments move up one place.
  void DeleteMoment(int32_t time);

 private:
  std::vector<std::unique_ptr<CEvent>> events_;
  std::vector<int32_t> times_;
};
