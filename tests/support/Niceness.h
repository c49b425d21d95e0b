// Whether this process may set its niceness to a value, found out in a child process, so that a test of a
// priority change can require the one outcome the system allows.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

inline bool NicenessPermitted(int nice) {
  const pid_t child = fork();
  if (child == 0) _exit(setpriority(PRIO_PROCESS, 0, nice) == 0 ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
