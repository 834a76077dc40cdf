// VJKEW2DA's process attach and detach, through the loader: the dialog DLL
// is held loaded while the UI DLL is, and let go with it.
#include <gtest/gtest.h>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

constexpr char kUiDll[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL";

class PclUiAttach : public PlatTest {};

TEST_F(PclUiAttach, HoldsTheDialogDllWhileLoaded) {
  ASSERT_EQ(GetModuleHandleA("VJKEW2DU.DLL"), nullptr);
  HMODULE ui = LoadLibraryA(kUiDll);
  ASSERT_NE(ui, nullptr) << GetLastError();
  EXPECT_NE(GetModuleHandleA("VJKEW2DU.DLL"), nullptr);
  // The model names are read through the module handle the attach kept.
  WCHAR name[64] = {};
  EXPECT_GT(LoadStringW(ui, 10000, name, 64), 0);
  EXPECT_TRUE(FreeLibrary(ui));
  EXPECT_EQ(GetModuleHandleA("VJKEW2DU.DLL"), nullptr) << "both loads of the dialog DLL are freed at detach";
}

TEST_F(PclUiAttach, LoadsAgainAfterAFree) {
  for (int i = 0; i < 2; ++i) {
    HMODULE ui = LoadLibraryA(kUiDll);
    ASSERT_NE(ui, nullptr) << "load " << i << ": " << GetLastError();
    EXPECT_NE(GetModuleHandleA("VJKEW2DU.DLL"), nullptr) << "load " << i;
    EXPECT_TRUE(FreeLibrary(ui));
  }
}

}  // namespace
