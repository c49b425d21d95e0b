#include "base/Support_Reset.h"

#include <cstddef>
#include <vector>

namespace {

struct RRegisteredReset {
  void* state;
  void (*reset)(void*);
};

std::vector<RRegisteredReset>& Registered() {
  static std::vector<RRegisteredReset> registered;
  return registered;
}

}  // namespace

void RegisterStateReset(void* state, void (*reset)(void*)) { Registered().push_back({state, reset}); }

void ResetRunnerState() {
  // A reset may make state that registers in its turn (a table built on first use): walk by index.
  std::vector<RRegisteredReset>& registered = Registered();
  for (size_t i = 0; i < registered.size(); ++i) registered[i].reset(registered[i].state);
}
