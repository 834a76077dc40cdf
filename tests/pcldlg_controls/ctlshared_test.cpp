// Tests of what the custom controls share: the fields they read from a sheet
// context, found where the context keeps them, and the watermark colour rule.
#include "ctltest.h"
#include "pcldlg/controls/ctlshared.h"
#include "pclui/interface/optrec.h"
#include "pclui/interface/pcluidata.h"

namespace {

// Checks plain functions, with no window or fixture. Addresses of local markers stand in for the
// context's handles and functions, which are compared but not called, so each offset constant is
// tied to its structure field. The orientation is the record's 16-bit value at byte 6, and it
// reads as 0 when the context or the record is null.
TEST(ControlShared, FieldsOfTheSheetContext) {
  PCLUIDATA ui{};
  int markers[3] = {};
  ui.bitmapResourceDll = reinterpret_cast<HMODULE>(&markers[0]);
  ui.paintPrinter = reinterpret_cast<FARPROC>(static_cast<void*>(&markers[1]));
  ui.managePalette = reinterpret_cast<FARPROC>(static_cast<void*>(&markers[2]));
  EXPECT_EQ(UiPointer(&ui, kUiBitmapResourceDll), &markers[0]);
  EXPECT_EQ(UiPointer(&ui, kUiPaintPrinter), &markers[1]);
  EXPECT_EQ(UiPointer(&ui, kUiManagePalette), &markers[2]);
  EXPECT_EQ(static_cast<BYTE*>(static_cast<void*>(&ui)) + kUiInstalledConfig,
            reinterpret_cast<BYTE*>(ui.installedConfig));
  EXPECT_EQ(UiPointer(nullptr, kUiPaintPrinter), nullptr);
  EXPECT_EQ(UiOrientation(&ui), 0);
  // A range record: head, then value 2, default 1, minimum 1, maximum 2.
  const BYTE record[14] = {14, 0, 1, 0, 0, 0, 2, 0, 1, 0, 1, 0, 2, 0};
  ui.slots[1] = reinterpret_cast<OPTRECHEAD*>(const_cast<BYTE*>(record));
  EXPECT_EQ(UiOrientation(&ui), 2);
  EXPECT_EQ(UiOrientation(nullptr), 0);
}

TEST(ControlShared, WatermarkColourRule) {
  struct Row {
    const char* name;
    bool red, green, blue;
    int intensity;
    COLORREF colour;
  };
  // A channel that is set is always 255. The others get 255 x intensity / 100, cut to a whole
  // number and held at 255: 33 gives 84.15, so 84, and 101 gives 257, so 255. That is why all
  // three channels set give white even at intensity 0.
  const Row rows[] = {
      {"grey of 40 percent", false, false, false, 40, RGB(102, 102, 102)},
      {"grey of 0", false, false, false, 0, RGB(0, 0, 0)},
      {"full intensity", false, false, false, 100, RGB(255, 255, 255)},
      {"truncated", false, false, false, 33, RGB(84, 84, 84)},
      {"past 100 percent", false, false, false, 101, RGB(255, 255, 255)},
      {"red channel", true, false, false, 50, RGB(255, 127, 127)},
      {"green and blue", false, true, true, 10, RGB(25, 255, 255)},
      {"all channels", true, true, true, 0, RGB(255, 255, 255)},
  };
  for (const Row& row : rows)
    EXPECT_EQ(WatermarkColour(row.red, row.green, row.blue, row.intensity), row.colour) << row.name;
}

}  // namespace
