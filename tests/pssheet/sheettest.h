// The fixture of the sheet tests: the DEVMODE tests' printer with the
// language DLL loaded as the driver's resource module and compstui.dll in
// the driver folder, and a host that plays the person in front of a sheet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dmtest.h"
#include "psui/core/uidata.h"
#include "win/compstui.h"

class SheetTest : public DmTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // What the host does while a sheet is up; it sees the sheet's handle.
  std::function<void(HANDLE)> host;
  // The context of page 0 of a sheet (its lParam), or null.
  static UIDATA* ContextOf(HANDLE sheet);
  // The pages' templates and flags as "template/flags" in order.
  static std::vector<std::string> PageList(HANDLE sheet);
  // What a page does at PSN_APPLY when the sheet closes with OK: the save
  // flag, then the apply step; as many pages as the context counts.
  static void ApplyAsPages(UIDATA* ui, bool closing);
  HMODULE language_ = nullptr;
};
