// Program entry of the runner.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "usage: runner [options] GAME [game arguments...]\n");
  return 2;
}
