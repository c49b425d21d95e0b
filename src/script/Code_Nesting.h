// The one bound on nesting: runs of code (scripts calling scripts, execute_string) and performed events
// (events performing events, create events creating instances) nest inside one another, and together they
// must stop short of overflowing the stack.
#pragma once

#include <cstddef>

// Nested runs and events deeper than this, or using more stack than kMaxExecStackBytes below the outermost
// one, fail with kRecursionMessage.
constexpr int kMaxExecDepth = 10000;
constexpr size_t kMaxExecStackBytes = size_t{4} << 20;
inline constexpr const char* kRecursionMessage =
    "Recursion too deep: events and scripts nested deeper than the runner allows.";

// Counts one level for its lifetime; the first level also fixes the stack address the budget is measured
// from.
class CNestedRun {
 public:
  CNestedRun();
  ~CNestedRun();
  CNestedRun(const CNestedRun&) = delete;
  CNestedRun& operator=(const CNestedRun&) = delete;
  bool TooDeep() const { return tooDeep_; }

 private:
  bool tooDeep_ = false;
};
