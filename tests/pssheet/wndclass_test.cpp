// Tests of the eight control classes: each registered on the language DLL
// with its own window procedure and window extra bytes.
#include "psui/pages/wndclass.h"
#include "sheettest.h"

namespace {

// Registers the control classes one after another on the language DLL that the sheet fixture
// loaded, and reads each back with GetClassInfoW to compare it with its table row. The row
// supplies both the register function and the name looked up, so the two must belong together.
class ControlClassTest : public SheetTest {};

TEST_F(ControlClassTest, EachClassRunsItsOwnProcedure) {
  struct Row {
    void (*registerClass)(HINSTANCE);
    const char16_t* name;
    WNDPROC procedure;
    int extra;
  };
  const Row rows[] = {
      {RegisterBMWClass, u"TvrBmp", TorvaneBitmapControl, 4},
      {RegisterPaperClass, u"TvrPaper", TorvanePaperControl, 24},
      {RegisterSimpleTextClass, u"TvrpsSimpleText", TorvaneSimpleTextControl, 4},
      {RegisterScrollClass, u"TvrScroll", TorvaneScrollControl, 28},
      {RegisterMCSBClass, u"multiplecatbox", MCSBControl, 6},
      {RegisterLCBClass, u"listofcomboboxes", LCBControl, 18},
      {RegisterTvrCBClass, u"tvr_combobox", TvrCBControl, 12},
      {RegisterPrinterBmpClass, u"TvrPtrBmp", TorvanePrinterBmpControl, 12},
  };
  for (const Row& row : rows) {
    row.registerClass(language_);
    WNDCLASSW wc{};
    ASSERT_TRUE(GetClassInfoW(language_, row.name, &wc)) << Narrow(row.name);
    EXPECT_EQ(wc.lpfnWndProc, row.procedure) << Narrow(row.name);
    EXPECT_EQ(wc.cbWndExtra, row.extra) << Narrow(row.name);
    EXPECT_EQ(wc.style, UINT(CS_HREDRAW | CS_VREDRAW)) << Narrow(row.name);
  }
  // A single call has to clear what the separate register calls above added, or the platform's
  // list would not be empty.
  UnregisterControlClasses(language_);
  EXPECT_TRUE(PlatRegisteredClasses().empty());
}

}  // namespace
