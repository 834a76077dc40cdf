// The platform's FormatMessageW: the system's texts by code, into a buffer
// or a LocalAlloc block, and its failures.
#include <gtest/gtest.h>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Checks how FormatMessageW delivers system texts and how it refuses. Success is judged by the
// returned length, which leaves out the NUL, and by the text; failure by a return of 0 and the
// last error.
class FormatMessageTest : public PlatTest {};

constexpr DWORD kSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

TEST_F(FormatMessageTest, SystemTextIntoABufferAndAnAllocatedBlock) {
  const std::u16string expected = u"Not enough storage is available to process this command.\r\n";
  WCHAR buffer[128] = {};
  EXPECT_EQ(FormatMessageW(kSystem, nullptr, ERROR_NOT_ENOUGH_MEMORY, 0, buffer, 128, nullptr), expected.size());
  EXPECT_EQ(std::u16string(buffer), expected);
  // With the allocate flag the buffer argument is the address of this pointer, and the caller must
  // release the block with LocalFree, which answers null on success.
  LPWSTR block = nullptr;
  EXPECT_EQ(FormatMessageW(kSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_INVALID_PARAMETER, 0,
                           reinterpret_cast<LPWSTR>(&block), 0, nullptr),
            29u);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::u16string(block), u"The parameter is incorrect.\r\n");
  EXPECT_EQ(LocalFree(block), nullptr);
}

TEST_F(FormatMessageTest, Failures) {
  struct Row {
    const char* name;
    DWORD flags;
    DWORD code;
    DWORD size;
    DWORD error;
  };
  // The parameter text has 29 characters with its line end, so it needs 30 with the NUL, and 29 is
  // too small. The 40 lands in the flags' low byte, the line width.
  const Row rows[] = {
      {"a code without text", kSystem, 0xDEAD, 128, ERROR_MR_MID_NOT_FOUND},
      {"a buffer one short of the NUL", kSystem, ERROR_INVALID_PARAMETER, 29, ERROR_INSUFFICIENT_BUFFER},
      {"another source", FORMAT_MESSAGE_FROM_STRING, ERROR_INVALID_PARAMETER, 128, ERROR_INVALID_PARAMETER},
      {"a line width", kSystem | 40, ERROR_INVALID_PARAMETER, 128, ERROR_INVALID_PARAMETER},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WCHAR buffer[128] = {};
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(row.flags, nullptr, row.code, 0, buffer, row.size, nullptr), 0u);
    EXPECT_EQ(GetLastError(), row.error);
  }
}

}  // namespace
