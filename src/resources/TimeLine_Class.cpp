#include "resources/TimeLine_Class.h"

#include <algorithm>

#include "resources/Resource_List.h"
#include "startup/Support_Stream.h"

namespace {

// A moment holds at least its step, the event's version and its action count.
constexpr size_t kMomentRecord = 12;

}  // namespace

bool CTimeLine::ReadTimeLine(CStream& stream) {
  events_.clear();
  times_.clear();
  if (stream.ReadInteger() != kVersion) return false;
  const int32_t count = stream.ReadInteger();
  if (!CountFits(stream, count, kMomentRecord)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t time = stream.ReadInteger();
    auto event = std::make_unique<CEvent>();
    if ((!times_.empty() && time <= times_.back()) || !event->ReadEvent(stream)) {
      events_.clear();
      times_.clear();
      return false;
    }
    times_.push_back(time);
    events_.push_back(std::move(event));
  }
  return true;
}

CEvent* CTimeLine::MomentEvent(int32_t position) const {
  return position >= 0 && position < MomentCount() ? events_[position].get() : nullptr;
}

int32_t CTimeLine::MomentTime(int32_t position) const {
  return position >= 0 && position < MomentCount() ? times_[position] : 0;
}

int32_t CTimeLine::FindMoment(int32_t time) const {
  const auto found = std::lower_bound(times_.begin(), times_.end(), time);
  return found != times_.end() && *found == time ? static_cast<int32_t>(found - times_.begin()) : -1;
}

int32_t CTimeLine::FirstMomentFrom(double time) const {
  const auto found = std::find_if(times_.begin(), times_.end(), [time](int32_t t) { return t >= time; });
  return static_cast<int32_t>(found - times_.begin());
}

CEvent& CTimeLine::AddMoment(int32_t time) {
  const auto found = std::lower_bound(times_.begin(), times_.end(), time);
  const auto position = found - times_.begin();
  if (found != times_.end() && *found == time) return *events_[position];
  times_.insert(found, time);
  return **events_.insert(events_.begin() + position, std::make_unique<CEvent>());
}

void CTimeLine::DeleteMoment(int32_t time) {
  const int32_t position = FindMoment(time);
  if (position < 0) return;
  times_.erase(times_.begin() + position);
  events_.erase(events_.begin() + position);
}
