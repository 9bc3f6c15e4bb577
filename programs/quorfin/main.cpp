#include <cstdio>
#include <iostream>

#include "purchase.h"

int main() {
  const purchase::Settings quorfin{" Welcome to Tuvik's Golf Store Quorfin() Function\n\n",
                                   /*discardAfterPrice=*/false};
  return purchase::runProgram("quorfin", quorfin, stdin, std::cout, std::cerr);
}
