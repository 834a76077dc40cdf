/*
 * Tests the platform layer's injected failures and its state reset. PlatFailCall arms a name with
 * an error, a number of failures and a number of calls to let through first; PlatCheckFail then
 * counts each call and tells whether it fails.
 */
#include <unistd.h>
#include <cstdio>
#include "tvrtest.h"

class InjectTest : public PlatTest {};

TEST_F(InjectTest, SkipsThenFailsCountTimes) {
  PlatFailCall("Demo", 5, 2, 1);
  DWORD error = 0;
  EXPECT_FALSE(PlatCheckFail("Demo", &error));
  EXPECT_TRUE(PlatCheckFail("Demo", &error));
  EXPECT_EQ(error, 5u);
  EXPECT_TRUE(PlatCheckFail("Demo", &error));
  EXPECT_FALSE(PlatCheckFail("Demo", &error));
  // Calls that pass are counted as well as those that fail.
  EXPECT_EQ(PlatCallCount("Demo"), 4);
}

TEST_F(InjectTest, MinusOneFailsForever) {
  PlatFailCall("Demo", 8, -1, 0);
  DWORD error = 0;
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(PlatCheckFail("Demo", &error));
  PlatClearFailures();
  EXPECT_FALSE(PlatCheckFail("Demo", &error));
  // The 51 checks leave a count of 1, so PlatClearFailures drops the tallies along with the armed
  // failures.
  EXPECT_EQ(PlatCallCount("Demo"), 1);
}

// Names are looked up by their address first; a buffer that later holds
// another name must still count and fail by its text.
TEST_F(InjectTest, NamesInOneBufferAreTheirText) {
  char name[32];
  std::snprintf(name, sizeof name, "%s", "DemoOne");
  PlatFailCall(name, 7, -1, 0);
  DWORD error = 0;
  EXPECT_TRUE(PlatCheckFail(name, &error));
  // The address stays the same while the text changes, so a lookup by pointer alone would wrongly
  // fail DemoTwo.
  std::snprintf(name, sizeof name, "%s", "DemoTwo");
  error = 0;
  EXPECT_FALSE(PlatCheckFail(name, &error));
  EXPECT_FALSE(PlatCheckFail(name, &error));
  EXPECT_EQ(error, 0u);
  EXPECT_TRUE(PlatCheckFail("DemoOne", &error));
  EXPECT_EQ(error, 7u);
  EXPECT_EQ(PlatCallCount("DemoOne"), 2);
  EXPECT_EQ(PlatCallCount(name), 2);
  EXPECT_EQ(PlatCallCount("DemoThree"), 0);
}

TEST_F(InjectTest, ResetEmptiesTheStateFolder) {
  std::string file = std::string(PlatStateDir()) + "/leftover";
  FILE* f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  PlatResetState();
  EXPECT_NE(access(file.c_str(), F_OK), 0);
}
