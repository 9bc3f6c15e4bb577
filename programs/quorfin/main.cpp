#include <cstdio>
#include <iostream>

#include "banners.h"
#include "purchase.h"

int main() {
  const purchase::Settings quorfin{purchase::banners::quorfin, /*discardAfterPrice=*/false};
  return purchase::runProgram("quorfin", quorfin, stdin, std::cout, std::cerr);
}
