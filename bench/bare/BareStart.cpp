// The bare SDL+GL program that bench/StartBench.cpp starts beside the game: one cleared frame in
// the game's window and context (BareWindow.h); then it says so on stderr (the line the bench
// waits for) and ends.
#include <cstdio>

#include "BareWindow.h"

int main(int, char**) {
  if (!bench_support::ShowOneBareFrame())
    return 1;
  std::fputs("first frame shown\n", stderr);
  std::fflush(stderr);
  return 0;
}
