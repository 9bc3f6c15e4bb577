#include <cstdio>
#include <iostream>

#include "banners.h"
#include "purchase.h"

int main() {
  const purchase::Settings kestrum{purchase::banners::kestrum, /*discardAfterPrice=*/true};
  return purchase::runProgram("kestrum", kestrum, stdin, std::cout, std::cerr);
}
