#include <cstdio>
#include <iostream>

#include "purchase.h"

int main() {
  const purchase::Settings kestrum{" Welcome to Tuvik's Golf Store and Simple Calculations\n\n",
                                   /*discardAfterPrice=*/true};
  return purchase::runProgram("kestrum", kestrum, stdin, std::cout, std::cerr);
}
