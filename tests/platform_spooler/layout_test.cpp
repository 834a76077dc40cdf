// Record layouts of the spooler against the 32-bit Windows sizes and offsets,
// worked out by hand (4-byte pointers and DWORDs, SYSTEMTIME 16 bytes).
#include <cstddef>

#include "spooler_fixture.h"

namespace {

// Compares the sizes and field offsets that the compiler gives the spooler records with fixed
// numbers, row by row. Programs pass these records as raw bytes, so a field that is added, widened
// or moved would shift what follows it. The access masks are pinned in the same way.
struct LayoutRow {
  const char* name;
  size_t actual;
  size_t expected;
};

// Needs no printer, hence no fixture. PRINTER_INFO_2W has 21 fields of 4 bytes, 84 in all, and
// pDevMode comes after seven of them at 28. In JOB_INFO_2W the 16-byte Submitted moves the fields
// after it from 80 to 96.
TEST(SpoolerLayout, SizesAndOffsets) {
  const LayoutRow rows[] = {
      {"PRINTER_DEFAULTSW", sizeof(PRINTER_DEFAULTSW), 12},
      {"PRINTER_INFO_1W", sizeof(PRINTER_INFO_1W), 16},
      {"PRINTER_INFO_2W", sizeof(PRINTER_INFO_2W), 84},
      {"PRINTER_INFO_2A", sizeof(PRINTER_INFO_2A), 84},
      {"PRINTER_INFO_2W.pDevMode", offsetof(PRINTER_INFO_2W, pDevMode), 28},
      {"PRINTER_INFO_2W.Attributes", offsetof(PRINTER_INFO_2W, Attributes), 52},
      {"PRINTER_INFO_2W.cJobs", offsetof(PRINTER_INFO_2W, cJobs), 76},
      {"PRINTER_INFO_4W", sizeof(PRINTER_INFO_4W), 12},
      {"PRINTER_INFO_5W", sizeof(PRINTER_INFO_5W), 20},
      {"PRINTER_INFO_7W", sizeof(PRINTER_INFO_7W), 8},
      {"DRIVER_INFO_1W", sizeof(DRIVER_INFO_1W), 4},
      {"DRIVER_INFO_2W", sizeof(DRIVER_INFO_2W), 24},
      {"DRIVER_INFO_3W", sizeof(DRIVER_INFO_3W), 40},
      {"DRIVER_INFO_3W.pHelpFile", offsetof(DRIVER_INFO_3W, pHelpFile), 24},
      {"DRIVER_INFO_3W.pDefaultDataType", offsetof(DRIVER_INFO_3W, pDefaultDataType), 36},
      {"FORM_INFO_1W", sizeof(FORM_INFO_1W), 32},
      {"FORM_INFO_1A", sizeof(FORM_INFO_1A), 32},
      {"FORM_INFO_1W.Size", offsetof(FORM_INFO_1W, Size), 8},
      {"FORM_INFO_1W.ImageableArea", offsetof(FORM_INFO_1W, ImageableArea), 16},
      {"DOC_INFO_1W", sizeof(DOC_INFO_1W), 12},
      {"JOB_INFO_1W", sizeof(JOB_INFO_1W), 64},
      {"JOB_INFO_1W.Submitted", offsetof(JOB_INFO_1W, Submitted), 48},
      {"JOB_INFO_2W", sizeof(JOB_INFO_2W), 104},
      {"JOB_INFO_2W.Size", offsetof(JOB_INFO_2W, Size), 76},
      {"JOB_INFO_2W.Submitted", offsetof(JOB_INFO_2W, Submitted), 80},
      {"JOB_INFO_2W.PagesPrinted", offsetof(JOB_INFO_2W, PagesPrinted), 100},
      {"PORT_INFO_1W", sizeof(PORT_INFO_1W), 4},
      {"PORT_INFO_2W", sizeof(PORT_INFO_2W), 20},
      {"PRINTER_ENUM_VALUESW", sizeof(PRINTER_ENUM_VALUESW), 20},
  };
  // A mismatch does not end the loop, so one run reports every wrong row.
  for (const LayoutRow& row : rows) EXPECT_EQ(row.actual, row.expected) << row.name;
}

TEST(SpoolerLayout, AccessMasks) {
  EXPECT_EQ(PRINTER_ACCESS_ADMINISTER, 4);
  EXPECT_EQ(PRINTER_ACCESS_USE, 8);
  // The standard rights 0x000F0000 plus administer (4) and use (8), which add up to 0xC.
  EXPECT_EQ(static_cast<DWORD>(PRINTER_ALL_ACCESS), 0x000F000Cu);
  EXPECT_EQ(static_cast<DWORD>(SERVER_ALL_ACCESS), 0x000F0003u);
}

}  // namespace
