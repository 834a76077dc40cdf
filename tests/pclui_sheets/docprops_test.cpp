// The older entry points and the document properties without a sheet.
#include <vector>

#include "pclui/sheets/sheets.h"
#include "tests/pclui_sheets/sheetsrig.h"
#include "tests/support/spooltest.h"

namespace {

// Checks the calls that answer without opening a sheet: size queries first, then a plain copy of
// the settings. The older entry points and DrvDocumentPropertySheets with a null info record must
// agree, down to the same bytes.
class DocPropsTest : public SheetsTest {};

TEST_F(DocPropsTest, SizesWithoutASheet) {
  printer_ = InstallTestPrinter(u"Tvr PCL Sheet", kModelDrivers[0]);
  ASSERT_NE(printer_, nullptr);
  std::vector<BYTE> out(1256, 0);
  EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, nullptr, reinterpret_cast<DEVMODEW*>(out.data()), nullptr, 0),
            1256);
  // A copy request without an output buffer is answered as a size query.
  EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, nullptr, nullptr, nullptr, DM_COPY), 1256);
  EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, printer_, nullptr, nullptr, nullptr), 1256);
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer_;
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.fMode = 0;
  // With no info record the header travels in lParam, and the size comes back twice, as the answer
  // and in cbOut.
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1256);
  EXPECT_EQ(header.cbOut, 1256u);
  header.fMode = DM_COPY;
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
  // The two sizes add up to the whole record, 220 + 1036 = 1256, so the driver's own part starts
  // at 220.
  EXPECT_EQ(WordAt(out.data(), 68), 220);   // dmSize
  EXPECT_EQ(WordAt(out.data(), 70), 1036);  // dmDriverExtra
  EXPECT_EQ(DwordAt(out.data(), 220), 0xBC97A4E2u);
  // Without DM_PROMPT no sheet is shown.
  std::vector<BYTE> again(1256, 0);
  EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, nullptr, reinterpret_cast<DEVMODEW*>(again.data()), nullptr,
                                  DM_COPY),
            IDOK);
  EXPECT_EQ(again, out);
}

}  // namespace
