// CEvent: the list of actions of one event of an object, or of one moment of a time line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "resources/Action_Class.h"

class CStream;
class CSync;

constexpr int32_t kEventVersion = 400;

// An action list as the game data stores it: version, action count and the action records.
struct REventRecord {
  int32_t version = kEventVersion;
  std::vector<RActionRecord> actions;
  std::optional<int32_t> actionCount;  // written instead of the number of actions when set
};
// Loading fails for another version, a count the data cannot hold or a damaged action.
void Sync(CSync& s, REventRecord& record);

// Bumped by every change of the actions an event holds, of an object's events or of an object's parent.
// What is resolved from them once and kept (the events the dispatcher finds through parent chains) is stale
// when this has moved.
uint64_t ObjectDataGeneration();
void ObjectDataChanged();

// Game code may delete or clear the very object, time line, moment or event whose actions are running. What
// it takes away is retired rather than freed while any action list runs, and freed once the last one ends,
// so that a running action never loses its code or its list.
class CRetired {
 public:
  virtual ~CRetired() = default;
};
template <class T>
class CRetiredHolder final : public CRetired {
 public:
  explicit CRetiredHolder(std::unique_ptr<T> held) : held_(std::move(held)) {}

 private:
  std::unique_ptr<T> held_;
};
void RetireHeld(std::unique_ptr<CRetired> retired);
// Frees `held` at once when no action list runs, else once the last running one ends.
template <class T>
void Retire(std::unique_ptr<T> held) {
  if (held) RetireHeld(std::make_unique<CRetiredHolder<T>>(std::move(held)));
}
// Held while an action list runs.
class CActionListRun {
 public:
  CActionListRun();
  ~CActionListRun();
  CActionListRun(const CActionListRun&) = delete;
  CActionListRun& operator=(const CActionListRun&) = delete;
};

class CEvent {
 public:
  // Reads the event record (version, action count, actions), clearing the event first. Each action is made,
  // and its function name resolved, as soon as its record is read, before the next one. False when the
  // record does not load; the event is then empty.
  bool ReadEvent(CStream& stream);
  // The same for an event record loaded through `s` into `record`, inside a larger record.
  bool ReadEvent(CSync& s, REventRecord& record);
  // The action at `index`, or nullptr outside 0 .. Count() - 1.
  CAction* ActionAt(int32_t index) const;
  // Appends a code action holding `code`.
  void AddCodeAction(std::string_view code);
  // Compiles every action in order, each in the event context's action index; stops at the first failure,
  // which has been reported.
  bool CompileEvent();
  // Removes every action; the actions are retired (Retire), since the list may be running.
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(actions_.size()); }

 private:
  std::vector<std::unique_ptr<CAction>> actions_;
};

