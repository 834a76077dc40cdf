// The kernel handle table: kinds, close callbacks, stale and foreign handles.
#include <gtest/gtest.h>

#include "handles.h"
#include "tvrtest.h"
#include "win/windows.h"

namespace {

int gClosed = 0;

BOOL CountClose(HANDLE, const std::shared_ptr<void>& object) {
  gClosed += *static_cast<int*>(object.get());
  return TRUE;
}

BOOL RefuseClose(HANDLE, const std::shared_ptr<void>&) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

TEST(HandlesTest, KindsCallbacksAndStaleHandles) {
  gClosed = 0;
  HANDLE a = tvr::HandleNew(tvr::HandleKind::Event, std::make_shared<int>(5), CountClose);
  HANDLE b = tvr::HandleNew(tvr::HandleKind::Mutex, std::make_shared<int>(7), RefuseClose);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 4, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(tvr::HandleKindOf(a), tvr::HandleKind::Event);
  EXPECT_EQ(*tvr::HandleGetAs<int>(a, tvr::HandleKind::Event), 5);
  EXPECT_EQ(tvr::HandleGet(a, tvr::HandleKind::Mutex), nullptr);  // wrong kind
  // An object in use outlives the close of its handle.
  auto held = tvr::HandleGetAs<int>(a, tvr::HandleKind::Event);
  EXPECT_TRUE(CloseHandle(a));
  EXPECT_EQ(gClosed, 5);
  EXPECT_EQ(*held, 5);
  EXPECT_EQ(tvr::HandleKindOf(a), tvr::HandleKind::None);
  EXPECT_FALSE(CloseHandle(a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The callback's answer is CloseHandle's; the handle is gone either way.
  EXPECT_FALSE(CloseHandle(b));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(tvr::HandleKindOf(b), tvr::HandleKind::None);
}

TEST(HandlesTest, DropKindLeavesOtherKinds) {
  gClosed = 0;
  HANDLE a = tvr::HandleNew(tvr::HandleKind::Token, std::make_shared<int>(1), CountClose);
  HANDLE b = tvr::HandleNew(tvr::HandleKind::Process, std::make_shared<int>(2), CountClose);
  tvr::HandleDropKind(tvr::HandleKind::Token);
  EXPECT_EQ(tvr::HandleKindOf(a), tvr::HandleKind::None);
  EXPECT_EQ(gClosed, 0);  // no callbacks on a drop
  EXPECT_TRUE(CloseHandle(b));
  EXPECT_EQ(gClosed, 2);
}

}  // namespace
