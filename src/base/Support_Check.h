// Internal checks of what the code relies on but cannot afford to test on every call in a release build: an
// index inside its table, a slot that holds something, a code tree node with the children its kind needs.
// They are on in the sanitizer build (RUNNER_CHECKS) and compiled out otherwise; a failed check names the
// condition and its place on standard error and aborts, so that the fault shows where it happens rather
// than as a later crash.
#pragma once

[[noreturn]] void FailedCheck(const char* condition, const char* file, int line);

#if defined(RUNNER_CHECKS)
#define RUNNER_CHECK(condition) ((condition) ? static_cast<void>(0) : FailedCheck(#condition, __FILE__, __LINE__))
#else
#define RUNNER_CHECK(condition) static_cast<void>(0)
#endif
