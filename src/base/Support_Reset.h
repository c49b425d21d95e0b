// The one reset of the runner's run-time state. Every table, cache and state record that lives for the whole
// program registers here the first time it is used; ResetRunnerState() puts all of them back as they were
// when the program started, so that the program's initialisation and every test start from the same state.
// What the program installs once and never changes while running (the function and built-in variable
// tables, the hooks between subsystems, the platform) is not run-time state and stays.
#pragma once

#include <utility>

// Registers `reset(state)` to run at every ResetRunnerState(), in the order of registration.
void RegisterStateReset(void* state, void (*reset)(void*));
void ResetRunnerState();

// Puts a state back to its start: Clear() where the state has one (tables that keep a name or a size of their
// own), else a fresh value.
template <class T>
void ResetState(T& state) {
  if constexpr (requires { state.Clear(); })
    state.Clear();
  else
    state = T{};
}

// A piece of run-time state that registers itself with ResetRunnerState() when it is made. Hold it in a
// function-local static so that it is made on first use:
//   RGameFlow& GameFlow() { static CRunnerState<RGameFlow> state; return *state; }
template <class T>
class CRunnerState {
 public:
  template <class... Args>
  explicit CRunnerState(Args&&... args) : value_(std::forward<Args>(args)...) {
    RegisterStateReset(&value_, [](void* state) { ResetState(*static_cast<T*>(state)); });
  }
  CRunnerState(const CRunnerState&) = delete;
  CRunnerState& operator=(const CRunnerState&) = delete;

  T& operator*() { return value_; }
  T* operator->() { return &value_; }

 private:
  T value_;
};
