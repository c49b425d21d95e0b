/*
 * Reads, writes and edits time lines, keeping times_ and events_ as two parallel vectors: entry i
 * of each belongs to the same moment, and times_ strictly increases. Reading checks the order as
 * it goes. The look-ups search times_, and every insertion or removal changes both vectors at the
 * same position.
 */
#include "resources/TimeLine_Class.h"

#include <algorithm>
#include <optional>

#include "base/Support_Sync.h"

namespace {

// The time line record with each moment's event passed to `syncEvent` once its step has been checked.
template <class SyncEvent>
void SyncTimeLine(CSync& s, RTimeLineRecord& record, SyncEvent syncEvent) {
  SyncVersion(s, record.version, kTimeLineVersion);
  std::optional<int32_t> previousTime;
  auto syncMoment = [&](CSync& s, RMomentRecord& moment) {
    Sync(s, moment.time);
    // Steps must strictly increase: 10, 20, 20 fails at the second 20. FindMoment's binary search
    // relies on this order.
    s.Check(!previousTime || moment.time > *previousTime);
    previousTime = moment.time;
    if (s.Active()) syncEvent(s, moment);
  };
  // A moment holds at least its step and an empty event.
  SyncList(s, record.moments, syncMoment, MinBytes<int32_t>() + MinBytes<REventRecord>());
}

}  // namespace

void Sync(CSync& s, RTimeLineRecord& record) {
  SyncTimeLine(s, record, [](CSync& s, RMomentRecord& moment) { Sync(s, moment.event); });
}

bool CTimeLine::ReadTimeLine(CStream& stream) {
  events_.clear();
  times_.clear();
  CSync s = CSync::Loader(stream);
  RTimeLineRecord record;
  SyncTimeLine(s, record, [this](CSync& s, RMomentRecord& moment) {
    auto event = std::make_unique<CEvent>();
    // A moment whose event does not read is not added, so times_ and events_ keep the same length.
    if (!event->ReadEvent(s, moment.event)) return;
    times_.push_back(moment.time);
    events_.push_back(std::move(event));
  });
  // On failure both vectors are emptied again, so no partial list of moments remains.
  if (!s.Failed()) return true;
  events_.clear();
  times_.clear();
  return false;
}

CEvent* CTimeLine::MomentEvent(int32_t position) const {
  return position >= 0 && position < MomentCount() ? events_[position].get() : nullptr;
}

int32_t CTimeLine::MomentTime(int32_t position) const {
  return position >= 0 && position < MomentCount() ? times_[position] : 0;
}

int32_t CTimeLine::FindMoment(int32_t time) const {
  // Binary search over the sorted steps: with steps 10, 20, 30, time 20 gives 1 and time 25 gives
  // -1.
  const auto found = std::lower_bound(times_.begin(), times_.end(), time);
  return found != times_.end() && *found == time ? static_cast<int32_t>(found - times_.begin()) : -1;
}

int32_t CTimeLine::FirstMomentFrom(double time) const {
  // A linear search against a fractional step: 15.5 over 10, 20, 30 gives 1, and 40 gives 3, the
  // count.
  const auto found = std::find_if(times_.begin(), times_.end(), [time](int32_t t) { return t >= time; });
  return static_cast<int32_t>(found - times_.begin());
}

CEvent& CTimeLine::AddMoment(int32_t time) {
  const auto found = std::lower_bound(times_.begin(), times_.end(), time);
  const auto position = found - times_.begin();
  if (found != times_.end() && *found == time) return *events_[position];
  times_.insert(found, time);
  // The new moment goes in at the same position in both vectors: adding 25 to 10, 20, 30 puts it
  // at position 2 in each.
  return **events_.insert(events_.begin() + position, std::make_unique<CEvent>());
}

void CTimeLine::DeleteMoment(int32_t time) {
  const int32_t position = FindMoment(time);
  if (position < 0) return;
  times_.erase(times_.begin() + position);
  // The moment may be running: its list ends after the action that runs.
  events_[position]->Clear();
  Retire(std::move(events_[position]));
  events_.erase(events_.begin() + position);
}
