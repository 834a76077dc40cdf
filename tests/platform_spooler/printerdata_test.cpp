// Printer data: types, ERROR_MORE_DATA, the A forms' string conversion, the
// Ex keys, enumeration by index, deletion and access.
#include <cstring>

#include "spooler_fixture.h"

namespace {

// Stores printer data through the spooler and reads it back by name, by key name and by index, on
// the printer that SpoolerTest installs for each test. These calls answer their error code
// directly, so the tests compare results and don't ask GetLastError. The size answered through the
// last pointer argument matters as much as the data: it is checked on calls that come up short as
// well as on those that succeed. The enumeration test depends on the order in which its two values
// are stored.
class PrinterDataTest : public SpoolerTest {};

struct TypeRow {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
};

TEST_F(PrinterDataTest, RoundTripsEveryTypeAndReportsMoreData) {
  const TypeRow rows[] = {
      {"dword", REG_DWORD, {1, 2, 3, 4}},
      {"binary", REG_BINARY, {9, 8, 7, 6, 5}},
      {"string", REG_SZ, {'a', 0, 'b', 0, 0, 0}},
      {"empty binary", REG_BINARY, {}},
  };
  for (const TypeRow& row : rows) {
    // The rows share one name, so each write also replaces the type and size left by the row
    // before.
    ASSERT_EQ(SetPrinterDataW(printer_, u"Value", row.type, row.data.data(), static_cast<DWORD>(row.data.size())),
              static_cast<DWORD>(ERROR_SUCCESS)) << row.name;
    DWORD type = 0, needed = 0;
    // An empty value can't come up short, and its size minus one would wrap to a huge buffer size
    // below.
    if (!row.data.empty()) {
      // The lower-case name must find the value stored as "Value". With no buffer the call still
      // reports type and size.
      EXPECT_EQ(GetPrinterDataW(printer_, u"value", &type, nullptr, 0, &needed), static_cast<DWORD>(ERROR_MORE_DATA))
          << row.name;
      EXPECT_EQ(needed, row.data.size()) << row.name;
      EXPECT_EQ(type, row.type) << row.name;
      // One byte short is the tightest failing case: 3 bytes for the DWORD, 4 for the five-byte
      // binary.
      std::vector<BYTE> shortBuf(row.data.size() - 1);
      EXPECT_EQ(GetPrinterDataW(printer_, u"Value", nullptr, shortBuf.data(), static_cast<DWORD>(shortBuf.size()), &needed),
                static_cast<DWORD>(ERROR_MORE_DATA)) << row.name;
    }
    // Four spare bytes show that needed reports the stored size, not the buffer's: 5 for the
    // binary row, although the buffer has 9.
    std::vector<BYTE> out(row.data.size() + 4, 0xEE);
    EXPECT_EQ(GetPrinterDataW(printer_, u"Value", nullptr, out.data(), static_cast<DWORD>(out.size()), &needed),
              static_cast<DWORD>(ERROR_SUCCESS)) << row.name;
    EXPECT_EQ(std::vector<BYTE>(out.begin(), out.begin() + needed), row.data) << row.name;
  }
  DWORD needed = 0;
  EXPECT_EQ(GetPrinterDataW(printer_, u"Missing", nullptr, nullptr, 0, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(PrinterDataTest, AnsiFormsConvertStrings) {
  const char text[] = "H\xE9llo";  // é in the ANSI code page
  // sizeof counts the NUL, so six bytes go in: five characters and the terminator.
  ASSERT_EQ(SetPrinterDataA(printer_, "Greeting", REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            static_cast<DWORD>(ERROR_SUCCESS));
  WCHAR wide[16] = {};
  DWORD needed = 0, type = 0;
  ASSERT_EQ(GetPrinterDataW(printer_, u"Greeting", &type, reinterpret_cast<LPBYTE>(wide), sizeof wide, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  // Six UTF-16 units of two bytes, NUL included. The A form reads the same value back as 6 bytes.
  EXPECT_EQ(needed, 12u);
  EXPECT_EQ(std::u16string(wide), u"H\u00E9llo");
  char narrow[16] = {};
  ASSERT_EQ(GetPrinterDataA(printer_, "Greeting", &type, reinterpret_cast<LPBYTE>(narrow), sizeof narrow, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(needed, 6u);
  EXPECT_STREQ(narrow, text);
}

TEST_F(PrinterDataTest, ExKeysAreSubkeysOfThePrinter) {
  DWORD one = 1, needed = 0, got = 0;
  ASSERT_EQ(SetPrinterDataExW(printer_, u"DsDriver", u"printStaplingSupported", REG_BINARY,
                              reinterpret_cast<const BYTE*>(&one), 4), static_cast<DWORD>(ERROR_SUCCESS));
  // The form without a key name looks in "PrinterDriverData", so a value under "DsDriver" is not
  // found.
  EXPECT_EQ(GetPrinterDataW(printer_, u"printStaplingSupported", nullptr, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetPrinterDataExW(printer_, u"DsDriver", u"printStaplingSupported", nullptr,
                              reinterpret_cast<LPBYTE>(&got), 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(got, 1u);
  // The reverse direction: a value written to "PrinterDriverData" by key name is visible to the
  // plain call.
  ASSERT_EQ(SetPrinterDataExW(printer_, u"PrinterDriverData", u"Plain", REG_DWORD,
                              reinterpret_cast<const BYTE*>(&one), 4), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetPrinterDataW(printer_, u"Plain", nullptr, reinterpret_cast<LPBYTE>(&got), 4, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetPrinterDataExW(printer_, u"", u"Plain", nullptr, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  DWORD count = 0;
  EXPECT_EQ(EnumPrinterDataExW(printer_, u"DsDriver", nullptr, 0, &needed, &count), static_cast<DWORD>(ERROR_MORE_DATA));
  // Traced: 20 + 46 = 66, padded to 68 so that the data starts on a multiple of 4, then 4 bytes of
  // data make 72.
  EXPECT_EQ(needed, 20u + 46u + 2u + 4u);  // record, "printStaplingSupported" with NUL, padding to 4, data
  Buffer buf(needed);
  ASSERT_EQ(EnumPrinterDataExW(printer_, u"DsDriver", buf.data(), needed, &needed, &count),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(count, 1u);
  auto* v = reinterpret_cast<PRINTER_ENUM_VALUESW*>(buf.data());
  EXPECT_EQ(std::u16string(v->pValueName), u"printStaplingSupported");
  EXPECT_EQ(v->cbValueName, 46u);
  EXPECT_EQ(v->cbData, 4u);

  // Deleting the key takes its values along, without deleting them one by one first.
  EXPECT_EQ(DeletePrinterKeyW(printer_, u"DsDriver"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetPrinterDataExW(printer_, u"DsDriver", u"printStaplingSupported", nullptr, nullptr, 0, &needed),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(PrinterDataTest, EnumByIndexAndDelete) {
  DWORD a = 7;
  const BYTE longer[10] = {};
  SetPrinterDataW(printer_, u"A", REG_DWORD, reinterpret_cast<const BYTE*>(&a), 4);
  SetPrinterDataW(printer_, u"Longer", REG_BINARY, longer, 10);
  DWORD nameBytes = 0, dataBytes = 0, type = 0;
  // Index 0 with both sizes zero asks for the largest name and data among the values, not for
  // value 0: "A" would need only 4 name bytes and 4 data bytes.
  ASSERT_EQ(EnumPrinterDataW(printer_, 0, nullptr, 0, &nameBytes, nullptr, nullptr, 0, &dataBytes),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(nameBytes, 14u);  // "Longer" with its NUL
  EXPECT_EQ(dataBytes, 10u);
  WCHAR name[8];
  BYTE data[4];
  // Index 1 is "Longer", stored second. Its 14 name bytes fit the 16 given, but its 10 data bytes
  // don't fit in 4.
  EXPECT_EQ(EnumPrinterDataW(printer_, 1, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes),
            static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_EQ(dataBytes, 10u);
  int seen = 0;
  for (DWORD i = 0;; ++i) {
    BYTE big[16];
    // The sizes are not zero here, so index 0 answers a value instead of the maximum sizes.
    DWORD rc = EnumPrinterDataW(printer_, i, name, sizeof name, &nameBytes, &type, big, sizeof big, &dataBytes);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, static_cast<DWORD>(ERROR_SUCCESS));
    ++seen;
  }
  EXPECT_EQ(seen, 2);
  // A handle with use access may read printer data but neither set nor delete it.
  HANDLE user = Open(PRINTER_ACCESS_USE);
  EXPECT_EQ(DeletePrinterDataW(user, u"A"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(SetPrinterDataW(user, u"A", REG_DWORD, reinterpret_cast<const BYTE*>(&a), 4),
            static_cast<DWORD>(ERROR_ACCESS_DENIED));
  DWORD needed = 0;
  EXPECT_EQ(GetPrinterDataW(user, u"A", nullptr, reinterpret_cast<LPBYTE>(&a), 4, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(user);
  // Success here also shows that the denied deletion above left "A" in place.
  EXPECT_EQ(DeletePrinterDataW(printer_, u"A"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(DeletePrinterDataW(printer_, u"A"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
