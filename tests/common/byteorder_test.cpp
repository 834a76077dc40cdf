// The drivers' byte-order helpers: values read from and stored at bytes worked
// out by hand, at an odd address, in both byte orders.
#include "byteorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// One byte of padding first, so the value never starts on an even address.
constexpr std::array<uint8_t, 5> kBytes = {0xEE, 0x01, 0x82, 0x43, 0xF4};

TEST(ByteOrderTest, ReadsAtAnyAlignment) {
  const uint8_t* p = kBytes.data() + 1;
  EXPECT_EQ(Get16Le(p), 0x8201u);
  EXPECT_EQ(Get32Le(p), 0xF4438201u);
  EXPECT_EQ(Get16Be(p), 0x0182u);
  EXPECT_EQ(Get32Be(p), 0x018243F4u);
}

TEST(ByteOrderTest, StoresOnlyItsOwnBytes) {
  struct Row {
    const char* name;
    void (*put)(uint8_t*);
    std::array<uint8_t, 6> bytes;
  } rows[] = {
      {"16 little", [](uint8_t* p) { Put16Le(p, 0xBEEF); }, {0x55, 0xEF, 0xBE, 0x55, 0x55, 0x55}},
      {"32 little", [](uint8_t* p) { Put32Le(p, 0x12345678); }, {0x55, 0x78, 0x56, 0x34, 0x12, 0x55}},
      {"16 big", [](uint8_t* p) { Put16Be(p, 0xBEEF); }, {0x55, 0xBE, 0xEF, 0x55, 0x55, 0x55}},
      {"32 big", [](uint8_t* p) { Put32Be(p, 0x12345678); }, {0x55, 0x12, 0x34, 0x56, 0x78, 0x55}},
  };
  for (const auto& row : rows) {
    std::array<uint8_t, 6> bytes;
    bytes.fill(0x55);
    row.put(bytes.data() + 1);
    EXPECT_EQ(bytes, row.bytes) << row.name;
  }
}

static_assert(Get16Le(kBytes.data() + 1) == 0x8201, "usable in constant expressions");

}  // namespace
