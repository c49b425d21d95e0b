// The one bound on nesting: runs of code (scripts calling scripts, execute_string) and performed events
// (events performing events, create events creating instances) nest inside one another, and together they
// must stop short of overflowing the stack.
#pragma once

#include <cstddef>
#include <string>

// Nested runs and events deeper than this, or using more stack than kMaxExecStackBytes below the outermost
// one, fail with kRecursionMessage.
constexpr int kMaxExecDepth = 10000;
constexpr size_t kMaxExecStackBytes = size_t{4} << 20;
inline constexpr const char* kRecursionMessage =
    "Recursion too deep: events and scripts nested deeper than the runner allows.";

// The levels in progress, the stack address of the outermost one, and how many levels were refused since the
// outermost one began: a runaway recursion is refused at every level it tries while it unwinds, and only the
// first refusal is reported.
struct RRunNesting {
  int depth = 0;
  const char* stackBase = nullptr;
  int refusals = 0;
};
// One for the program; inline, as every script call and performed event reads it.
inline RRunNesting& RunNesting() {
  static RRunNesting nesting;
  return nesting;
}

// Counts one level for its lifetime; the first level also fixes the stack address the budget is measured
// from. Inline: every script call and performed event passes here.
class CNestedRun {
 public:
  [[gnu::always_inline]] CNestedRun() {
    RRunNesting& n = RunNesting();
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    if (n.depth == 0) n.stackBase = here;
    ++n.depth;
    tooDeep_ = n.depth > kMaxExecDepth ||
               (n.stackBase > here && static_cast<size_t>(n.stackBase - here) > kMaxExecStackBytes);
    if (tooDeep_) firstRefusal_ = ++n.refusals == 1;
  }
  ~CNestedRun() {
    RRunNesting& n = RunNesting();
    if (--n.depth == 0) n.refusals = 0;
  }
  CNestedRun(const CNestedRun&) = delete;
  CNestedRun& operator=(const CNestedRun&) = delete;
  bool TooDeep() const { return tooDeep_; }
  // This level is the first refused since the outermost level began; later refusals are not reported.
  bool FirstRefusal() const { return firstRefusal_; }
  // The number of levels in progress, this one included.
  int Depth() const { return RunNesting().depth; }

 private:
  bool tooDeep_ = false;
  bool firstRefusal_ = false;
};

// A recorded error that is a repeated refusal of the same runaway recursion, which is not shown again.
bool RepeatedRecursionRefusal(const std::string& recordedMessage);
