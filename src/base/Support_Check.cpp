/*
 * Reports a failed internal check on standard error, then aborts the process.
 */
#include "base/Support_Check.h"

#include <cstdio>
#include <cstdlib>

void FailedCheck(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "runner: internal check failed: %s (%s:%d)\n", condition, file, line);
  std::abort();
}
