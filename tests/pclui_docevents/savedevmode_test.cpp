// Escape 5021 through DOCUMENTEVENT_ESCAPE: a DEVMODE that passes every check
// is stored without its PIN in printer data, in the per-user key and as the
// stored configuration block; anything else, or a caller without the right
// to change the printer, changes nothing.
#include <algorithm>
#include <cstring>
#include <string>

#include "byteorder.h"
#include "docrig.h"
#include "pclescape.h"
#include "pclui/events/docevents.h"
#include "pclui/model/devmode/devmode.h"

namespace {

// Sends DEVMODEs through escape 5021 and compares the three places it stores to before and after.
// Held builds a valid block with a PIN, Send passes it to DrvDocumentEvent, and PrinterValue and
// UserValue read back what was kept. The event answers 1 whether it stores or refuses, so only the
// stored values tell the outcome.
constexpr size_t kCopies = 86;
constexpr size_t kGraphicsMode = 229;
constexpr size_t kMarker = 304;
constexpr size_t kHoldName = 824;
// The PIN takes five bytes with its terminator, 849 to 853, right after the 25-byte name at 824.
constexpr size_t kHoldPin = 849;
constexpr size_t kSignature3 = 1252;
constexpr size_t kCheckValue = 1224;

class SaveDevmodeTest : public DocEventsTest {
 protected:
  // A printer-data value's bytes; "<none>" when absent.
  std::string PrinterValue(const char16_t* name) {
    DWORD type = 0, needed = 0;
    // The first call passes no buffer and only learns the size. A missing value is told apart by
    // its error code, since a value that exists may be empty.
    if (GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, nullptr, 0, &needed) == ERROR_FILE_NOT_FOUND)
      return "<none>";
    std::string bytes(needed, '\0');
    GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(bytes.data()), needed,
                    &needed);
    return bytes;
  }
  // The per-user "CurrentDevmode" of the printer; "<none>" when absent.
  static std::string UserValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Tvr DocEvents", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return "<none>";
    DWORD type = 0, size = 0;
    std::string bytes;
    if (RegQueryValueExA(key, "CurrentDevmode", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      bytes.resize(size);
      RegQueryValueExA(key, "CurrentDevmode", nullptr, &type, reinterpret_cast<LPBYTE>(bytes.data()), &size);
    } else {
      bytes = "<none>";
    }
    RegCloseKey(key);
    return bytes;
  }
  // The size is passed separately from the vector, so a row can announce 1255 bytes while the
  // buffer really holds 1256.
  int Send(std::vector<BYTE>& devmode, int size) {
    struct {
      int code;
      int inSize;
      LPCSTR in;
    } block{static_cast<int>(PCLESC_SAVE_DEVMODE), size, reinterpret_cast<LPCSTR>(devmode.data())};
    return DrvDocumentEvent(printer_, nullptr, DOCUMENTEVENT_ESCAPE, sizeof block, &block, 0, nullptr);
  }
  // A job DEVMODE of the printer with two copies, a held job and its PIN.
  std::vector<BYTE> Held() {
    DEVMODEW in{};
    in.dmSize = 220;
    in.dmSpecVersion = 0x0401;
    in.dmFields = DM_COPIES;
    in.dmCopies = 2;
    std::vector<BYTE> dm = PrepareDevmode(&in);
    EXPECT_EQ(dm.size(), 1256u);
    // The name and PIN go in after the block was prepared, and the check value at 1224 is left
    // alone. The valid case below is still stored, so these bytes must stay outside the check.
    std::memcpy(dm.data() + kHoldName, "Ann", 4);
    std::memcpy(dm.data() + kHoldPin, "4711", 5);
    return dm;
  }
};

// Each row breaks one condition and leaves the others intact, so a refusal can be traced to that
// condition.
TEST_F(SaveDevmodeTest, OnlyAWholeValidDevmodeOfARightfulCallerIsStored) {
  struct Row {
    const char* name;
    void (*spoil)(std::vector<BYTE>&);
    int size;
    bool denied;
  };
  const Row rows[] = {
      {"1255 bytes", nullptr, 1255, false},
      {"a wrong signature at 1252", [](std::vector<BYTE>& d) { Put32Le(d.data() + kSignature3, 0xBC97A4E3); }, 1256,
       false},
      {"marker 565", [](std::vector<BYTE>& d) { Put16Le(d.data() + kMarker, 565); }, 1256, false},
      {"a check value that does not match", [](std::vector<BYTE>& d) { Put16Le(d.data() + kCopies, 7); }, 1256,
       false},
      {"a setting the model does not have",
       [](std::vector<BYTE>& d) {
         d[kGraphicsMode] = 0x63;
         // The check value is worked out again for the altered block; otherwise the mismatch would
         // refuse it before the unknown setting could.
         Put16Le(d.data() + kCheckValue, PclDevmodeCRC(reinterpret_cast<const PCLDEVMODE*>(d.data())));
       },
       1256, false},
      {"a caller without the right to change the printer", nullptr, 1256, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<BYTE> dm = Held();
    // Read after Held, so that whatever preparing the job may write is already included and only
    // Send can make a difference.
    const std::string printerBefore = PrinterValue(u"CurrentDevmode");
    const std::string userBefore = UserValue();
    const std::string dcdBefore = PrinterValue(u"DefDrvCfgData");
    if (row.spoil != nullptr) row.spoil(dm);
    if (row.denied) PlatSpoolerDenyAccess(kDocPrinter, PRINTER_ACCESS_ADMINISTER);
    EXPECT_EQ(Send(dm, row.size), 1);
    // Lifts the denial before the values are read back and before the next row runs.
    PlatSpoolerDenyAccess(kDocPrinter, 0);
    EXPECT_EQ(PrinterValue(u"CurrentDevmode"), printerBefore);
    EXPECT_EQ(UserValue(), userBefore);
    EXPECT_EQ(PrinterValue(u"DefDrvCfgData"), dcdBefore);
  }
}

TEST_F(SaveDevmodeTest, AValidDevmodeIsStoredWithoutItsPin) {
  std::vector<BYTE> dm = Held();
  ASSERT_EQ(dm.size(), 1256u);
  const std::vector<BYTE> sent = dm;
  EXPECT_EQ(Send(dm, 1256), 1);
  EXPECT_EQ(dm, sent) << "the application's buffer keeps its PIN";
  std::vector<BYTE> expected = sent;
  // Clears all five bytes, terminator included; the page formats start directly behind them at
  // 854.
  for (size_t i = 0; i < 5; ++i) expected.at(kHoldPin + i) = 0;
  // Built from iterators, so the string keeps its embedded zeros and the comparison covers all
  // 1256 bytes.
  const std::string stored(expected.begin(), expected.end());
  EXPECT_EQ(PrinterValue(u"CurrentDevmode"), stored);
  EXPECT_EQ(UserValue(), stored);
  EXPECT_NE(PrinterValue(u"DefDrvCfgData"), "<none>");
  EXPECT_EQ(TextAt(expected, kHoldName, 25), "Ann") << "only the PIN is cleared";
  // A longer buffer: its first 1256 bytes are the DEVMODE.
  std::vector<BYTE> longer = Held();
  // The 44 extra bytes must not reach the stored value.
  longer.resize(1300, 0xEE);
  EXPECT_EQ(Send(longer, 1300), 1);
  EXPECT_EQ(PrinterValue(u"CurrentDevmode").size(), 1256u);
}

}  // namespace
