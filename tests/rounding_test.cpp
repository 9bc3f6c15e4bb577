#include "rounding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ControlWord {
  const char* name;
  unsigned short before;
  unsigned short after;
};

void PrintTo(const ControlWord& c, std::ostream* os) { *os << std::hex << c.before; }

// The precision is set to double from whatever it was; the exception masks
// and the rounding mode stay as they were.
const ControlWord kControlWords[] = {
    {"ExtendedByDefault", 0x037f, 0x027f},      {"Single", 0x007f, 0x027f},
    {"AlreadyDouble", 0x027f, 0x027f},          {"ReservedSetting", 0x017f, 0x027f},
    {"RoundingTowardZeroKept", 0x0f7f, 0x0e7f}, {"UnmaskedExceptionsKept", 0x0360, 0x0260},
};

class ControlWords : public testing::TestWithParam<ControlWord> {};

TEST_P(ControlWords, SetDoublePrecisionAlone) {
  EXPECT_EQ(purchase::withDoublePrecision(GetParam().before), GetParam().after)
      << std::hex << "0x" << GetParam().before << " gave 0x"
      << purchase::withDoublePrecision(GetParam().before) << ", not 0x" << GetParam().after;
}

INSTANTIATE_TEST_SUITE_P(X87, ControlWords, testing::ValuesIn(kControlWords),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
