#include <cstdio>
#include <iostream>

#include "programs.h"
#include "purchase.h"

int main() {
  using purchase::programs::kestrum;
  return purchase::runProgram(kestrum.name, kestrum.settings, stdin, std::cout, std::cerr);
}
