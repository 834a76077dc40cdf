// The dialog DLL's print-time entries as VJKEW2DA binds them by name: the
// account-ID prompt lets the job go on and leaves the context as it was, the
// manual-duplex entries show nothing, the ANSI one through the wide one.
#include <cstring>

#include "jobrig.h"
#include "pcluictx.h"

namespace {

using AcctTrackFn = DWORD(WINAPI*)(HWND, DWORD, DWORD, PCLUIDATA*);
using ShowWFn = void(CALLBACK*)(HWND, HINSTANCE, LPCWSTR, int);
using ShowAFn = void(CALLBACK*)(HWND, HINSTANCE, LPCSTR, int);

template <class Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class DialogSeamsTest : public JobRigTest {};

TEST_F(DialogSeamsTest, AccountPromptAndManualDuplexEntries) {
  HMODULE dialog = LoadLibraryW(DriverFileW("VJKEW2DU.DLL").c_str());
  ASSERT_NE(dialog, nullptr);
  auto acct = Export<AcctTrackFn>(dialog, "fnGetAcctTrack");
  auto showW = Export<ShowWFn>(dialog, "showManualDuplexDlgW");
  auto showA = Export<ShowAFn>(dialog, "showManualDuplexDlgA");
  ASSERT_NE(acct, nullptr);
  ASSERT_NE(showW, nullptr);
  ASSERT_NE(showA, nullptr);
  PCLUIDATA context;
  std::memset(&context, 0x5A, sizeof context);
  PCLUIDATA before;
  std::memcpy(&before, &context, sizeof context);
  SetLastError(0);
  EXPECT_EQ(acct(nullptr, 0, 0, &context), 1u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_EQ(std::memcmp(&context, &before, sizeof context), 0);
  const int dialogs = PlatCallCount("DialogBoxParamW");
  SetLastError(0);
  showW(nullptr, nullptr, u"2 VJKEW2B1.DLL", 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  const int conversions = PlatCallCount("MultiByteToWideChar");
  SetLastError(0);
  showA(nullptr, nullptr, "3 VJKEW2B1.DLL", 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_GT(PlatCallCount("MultiByteToWideChar"), conversions);
  EXPECT_EQ(PlatCallCount("DialogBoxParamW"), dialogs);
  EXPECT_EQ(PlatMessageBoxCount(), 0u);
  FreeLibrary(dialog);
}

}  // namespace
