// The least that a dynamically linked C++ program costs: the loader loads
// and relocates the C++ runtime, and one line goes out through std::cout.
#include <iostream>

int main() { std::cout << "one line\n"; }
