// Where the compiler has no libFuzzer, runs the fuzzer's checks once on
// each input given, a file or every file of a folder, as `-runs=0` replays
// them: the seeds are checked by every build's tests.
//
//   purchase_fuzz_replay PATH...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: purchase_fuzz_replay PATH...\n");
    return 2;
  }
  LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (std::filesystem::is_directory(argv[i], error)) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
        inputs.push_back(entry.path());
      }
    } else {
      inputs.emplace_back(argv[i]);
    }
    if (error) {
      std::fprintf(stderr, "purchase_fuzz_replay: %s: %s\n", argv[i], error.message().c_str());
      return 1;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& path : inputs) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "purchase_fuzz_replay: %s cannot be read\n", path.string().c_str());
      return 1;
    }
    const std::string data(std::istreambuf_iterator<char>(file), {});
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "purchase_fuzz_replay: no inputs in %s\n", argv[1]);
    return 1;
  }
  std::printf("%zu inputs checked\n", inputs.size());
  return 0;
}
