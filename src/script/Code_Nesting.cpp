#include "script/Code_Nesting.h"

namespace {

struct RunNesting {
  int depth = 0;
  const char* stackBase = nullptr;
};

RunNesting& Nesting() {
  static RunNesting nesting;
  return nesting;
}

}  // namespace

CNestedRun::CNestedRun() {
  RunNesting& n = Nesting();
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (n.depth == 0) n.stackBase = here;
  ++n.depth;
  tooDeep_ = n.depth > kMaxExecDepth ||
             (n.stackBase > here && static_cast<size_t>(n.stackBase - here) > kMaxExecStackBytes);
}

CNestedRun::~CNestedRun() { --Nesting().depth; }
