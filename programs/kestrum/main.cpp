/*
 * Runs one purchase under kestrum's settings; stdout is already closed when runProgram returns.
 */
#include <cstdio>

#include "programs.h"
#include "purchase.h"

int main() {
  using purchase::programs::kestrum;
  return purchase::runProgram(kestrum.name, kestrum.settings, stdin, stdout, stderr);
}
