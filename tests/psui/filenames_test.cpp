// The file-name accessors against the package's file-name table: for every
// role both forms give the listed name, and the manufacturer prefix.
#include "psui/core/filenames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tvrtest.h"

namespace {

// Compares the file-name accessors with a table that holds, for each role, the expected name and
// pointers to the wide and the ANSI function. One loop walks the table and calls both functions of
// a row, so a new role needs just a new row and a new count.
struct FileNameRow {
  const char* name;  // the role
  const char* expected;
  LPCWSTR (*wide)();
  LPCSTR (*ansi)();
};

// The # operator makes the role the row's label and ## pastes it into the function names:
// ROW(UiDLL, ...) gives "UiDLL", GetFileName_UiDLL and GetFileName_UiDLL_A. A misspelt role
// therefore fails to compile.
#define ROW(role, file) {#role, file, GetFileName_##role, GetFileName_##role##_A}
const FileNameRow kRows[] = {
    ROW(DataFile, "VJKEW1P"),
    ROW(DrvINF, "VJKEW1DA.INF"),
    ROW(DrvPIUCmdFileALL, "VJKEW1DA.ALL"),
    ROW(DrvExtraSetupFileINI, "VJKEW1D$.INI"),
    ROW(DrvDDIRIPHandlerDLL, "VJKEW1DD.DLL"),
    ROW(DrvUIHandlerDLL, "VJKEW1DA.DLL"),
    ROW(DrvUIHandlerForDrvTypeDLL, "VJKEW1DU.DLL"),
    ROW(UiDLL, "VJKEW1UI.DLL"),
    ROW(DrvUIHandlerLangResDLL, "VJKEW1DL.DLL"),
    ROW(DrvMainHelpHLP, "VJKEW1DA.HLP"),
    ROW(DrvHBPFormatterEXE, "VJKEW1HB.EXE"),
    ROW(DrvHBPFormatterInterfaceDLL, "VJKEW1HB.DLL"),
    ROW(DrvFontResDLL, "VJKEW1DF.DLL"),
    ROW(DrvExternalFontMetricsFilePFM, "VJKEW1F0.PFM"),
    ROW(DrvTEMFHandlerDLL, "VJKEW1LU.DLL"),
    ROW(PrintProcessorDLL, "VJKEW1PP.DLL"),
    ROW(PrtBitmapUtilDLL, "VJKEW1BT.DLL"),
    ROW(PrtBitmapResourceDLL, "VJKEW1B1.DLL"),
    ROW(PostInstallUtil, "VJKEW1PI.EXE"),
    ROW(BiDiUpdateUtilDLL, "VJKEW1BJ.DLL"),
    ROW(KVNUtilUtilDLL, "VJKEW1PU.DLL"),
    ROW(DrvShellExtensionDLL, "VJKEW1SE.DLL"),
    ROW(QDFUtilDLL, "VJKEW1ED.DLL"),
    ROW(MainToolkitUtilDLL16Bit, "VJKEW1TC.DLL"),
    ROW(MainToolkitUtilDLL, "VJKEW1TD.DLL"),
    ROW(MainToolkitUIUtilDLL, "VJKEW1TE.DLL"),
    ROW(MainToolkitUILangResUtilDLL, "VJKEW1TF.DLL"),
    ROW(MainToolkitHelpHLP, "VJKEW1TH.HLP"),
    ROW(KestrinDLL, "VJRUCOMM.DLL"),
    ROW(StatusWindowEXE, "VJrustat.exe"),
    ROW(TonerLvlMonitor, "VJKEW0AA.EXE"),
    ROW(SupplyOrderApp, "VJQQQ0RD.EXE"),
    ROW(SuppliesPhoneBook, "VJQQQ0PH.INI"),
    ROW(StatusWindowCenter, "VJQQQ0SC.EXE"),
};
#undef ROW

TEST(FileNames, EveryRoleGivesItsNameInBothForms) {
  // Worked out at compile time, so adding or dropping a row stops the build until the count is
  // changed too.
  static_assert(sizeof(kRows) / sizeof(kRows[0]) == 34, "68 accessors: 34 roles in two forms");
  EXPECT_EQ(kFileNameRoles, 34);
  for (const FileNameRow& row : kRows) {
    ASSERT_NE(row.ansi(), nullptr) << row.name;
    // Null has to end the test here, since building a std::u16string from a null pointer is
    // undefined.
    ASSERT_NE(row.wide(), nullptr) << row.name;
    EXPECT_STREQ(row.ansi(), row.expected) << row.name;
    EXPECT_EQ(std::u16string(row.wide()), U16(row.expected)) << row.name;
  }
}

TEST(FileNames, ManufacturerPrefix) {
  EXPECT_STREQ(GetBuildInfo_Manufacturer_A(), "VJ");
  EXPECT_EQ(std::u16string(GetBuildInfo_Manufacturer()), u"VJ");
}

}  // namespace
