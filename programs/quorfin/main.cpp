/*
 * Runs one purchase under quorfin's settings, exiting with runProgram's 0 or 1.
 */
#include <cstdio>

#include "programs.h"
#include "purchase.h"

int main() {
  using purchase::programs::quorfin;
  return purchase::runProgram(quorfin.name, quorfin.settings, stdin, stdout, stderr);
}
