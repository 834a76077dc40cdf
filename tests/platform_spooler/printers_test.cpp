// Printers and drivers: install, open, enumerate, get and set at every level
// with the size-first protocol, access denial, A against W, deletion, and
// injected failures and throws.
#include <cstring>
#include <string>

#include "spooler_fixture.h"

namespace {

// Takes the printer, driver and port calls through their successes and their refusals, starting
// from the one printer and driver the fixture installs. Fetches commonly go in two steps: a call
// without a buffer answers the size, then a second call fills a Buffer of that size, whose records
// point at strings inside it. A Buffer must therefore outlive any use of those pointers. Changes
// are made by editing a fetched record and handing it to SetPrinterW, or by filling a fresh one.
// Denials, the ANSI code page and injected failures are set outside the printer, so the tests that
// use them put them back or use them up.
class PrintersTest : public SpoolerTest {};

// A level of GetPrinterW and the byte size of its fixed record, which is the least size the call
// may ask for and the offset where strings may start.
struct LevelRow {
  const char* name;
  DWORD level;
  DWORD record;
};

// The size-first protocol of GetPrinterW at each level: a NULL buffer and a
// buffer one byte short fail with the size needed, the exact size succeeds.
TEST_F(PrintersTest, GetPrinterSizeFirstEveryLevel) {
  // Sizes follow from four-byte pointers and DWORDs: level 2 has 21 such fields, 84 bytes, and
  // level 4 has two pointers and one DWORD, 12 bytes.
  const LevelRow rows[] = {{"level 1", 1, 16}, {"level 2", 2, 84}, {"level 4", 4, 12}, {"level 5", 5, 20},
                           {"level 7", 7, 8}};
  for (const LevelRow& row : rows) {
    DWORD needed = 0;
    // Cleared so that the code read below can only come from this call.
    SetLastError(0);
    EXPECT_FALSE(GetPrinterW(printer_, row.level, nullptr, 0, &needed)) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER)) << row.name;
    // An assertion, because the buffer and the size needed - 1 below build on this number.
    ASSERT_GE(needed, row.record) << row.name;
    Buffer buf(needed);
    DWORD again = 0;
    // The buffer really has needed bytes; only the size passed is one short.
    EXPECT_FALSE(GetPrinterW(printer_, row.level, buf.data(), needed - 1, &again)) << row.name;
    EXPECT_EQ(again, needed) << row.name;
    EXPECT_TRUE(GetPrinterW(printer_, row.level, buf.data(), needed, &again)) << row.name;
    // Every string lies inside the buffer, after the record.
    if (row.level == 4) {
      auto* p = reinterpret_cast<PRINTER_INFO_4W*>(buf.data());
      EXPECT_GE(reinterpret_cast<LPBYTE>(p->pPrinterName), buf.data() + row.record) << row.name;
      EXPECT_EQ(std::u16string(p->pPrinterName), u"Tvr Printer") << row.name;
      EXPECT_EQ(p->pServerName, nullptr) << row.name;
      EXPECT_TRUE(p->Attributes & PRINTER_ATTRIBUTE_LOCAL) << row.name;
    }
  }
  DWORD needed = 0;
  // The buffer is missing here too, yet the error is the level's, so the level is judged before
  // the size.
  EXPECT_FALSE(GetPrinterW(printer_, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

TEST_F(PrintersTest, Level2CarriesTheStoredFields) {
  DWORD needed = 0;
  // Expected to fail; it is called for the size it leaves in needed.
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  Buffer buf(needed);
  ASSERT_TRUE(GetPrinterW(printer_, 2, buf.data(), needed, &needed));
  auto* p = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  EXPECT_EQ(std::u16string(p->pPrinterName), u"Tvr Printer");
  EXPECT_EQ(std::u16string(p->pDriverName), u"Tvr Test Driver");
  EXPECT_EQ(std::u16string(p->pPortName), u"LPT1:");
  // This comment comes from InstallPrinter, which gives it to each printer it adds.
  EXPECT_EQ(std::u16string(p->pComment), u"second floor");
  // InstallPrinter passes no data type. The answer matches the default data type that
  // InstallTestDriver gives the driver.
  EXPECT_EQ(std::u16string(p->pDatatype), u"RAW");
  EXPECT_EQ(p->pDevMode, nullptr);
  EXPECT_EQ(p->cJobs, 0u);
}

TEST_F(PrintersTest, SetPrinterLevel2StoresDevModeAndFieldsAnsiSeesThem) {
  DWORD needed = 0;
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  Buffer buf(needed);
  ASSERT_TRUE(GetPrinterW(printer_, 2, buf.data(), needed, &needed));
  auto* p = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  // Room for the public DEVMODEW and 8 private driver bytes directly behind it.
  std::vector<BYTE> dm(sizeof(DEVMODEW) + 8, 0);
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  // Byte counts with the NUL: 12 units make 24 bytes here, and "A4" takes 3 units, 6 bytes.
  std::memcpy(d->dmDeviceName, u"Tvr Printer", 24);
  std::memcpy(d->dmFormName, u"A4", 6);
  // dmSize covers the public part and dmDriverExtra the private bytes after it; a reader finds the
  // private bytes by adding dmSize to the start.
  d->dmSize = sizeof(DEVMODEW);
  d->dmDriverExtra = 8;
  d->dmPaperSize = 9;
  // Marks the fourth private byte so that its place can be checked after the conversion to ANSI.
  dm[sizeof(DEVMODEW) + 3] = 0x5A;
  // The record now points into dm as well as buf, so both must live until SetPrinterW returns. The
  // other fields go back as they were fetched.
  p->pDevMode = d;
  p->pLocation = const_cast<LPWSTR>(u"room 12");
  ASSERT_TRUE(SetPrinterW(printer_, 2, buf.data(), 0)) << GetLastError();

  ASSERT_FALSE(GetPrinterA(printer_, 2, nullptr, 0, &needed));
  Buffer abuf(needed);
  ASSERT_TRUE(GetPrinterA(printer_, 2, abuf.data(), needed, &needed));
  auto* a = reinterpret_cast<PRINTER_INFO_2A*>(abuf.data());
  EXPECT_STREQ(a->pLocation, "room 12");
  EXPECT_STREQ(a->pPrinterName, "Tvr Printer");
  ASSERT_NE(a->pDevMode, nullptr);
  // The ANSI structure is smaller, because its device and form names take one byte a character.
  // dmSize must be the converted size, not the one stored.
  EXPECT_EQ(a->pDevMode->dmSize, sizeof(DEVMODEA));
  EXPECT_EQ(a->pDevMode->dmDriverExtra, 8);
  EXPECT_EQ(a->pDevMode->dmPaperSize, 9);
  EXPECT_STREQ(reinterpret_cast<const char*>(a->pDevMode->dmFormName), "A4");
  // The private bytes move with the end of the public part but are not converted: the marker is
  // again the fourth byte after it.
  EXPECT_EQ(reinterpret_cast<const BYTE*>(a->pDevMode)[sizeof(DEVMODEA) + 3], 0x5A);
}

// The ANSI form packs each string through the ANSI code page, in the size
// it measured: one byte a character of code page 1252, two for a double-byte
// character of 932, '?' for a character the code page lacks.
TEST_F(PrintersTest, GetPrinterAnsiPacksThroughTheCodePage) {
  // The comment is stored as UTF-16, and bytes is what the A call must answer for it under
  // codePage.
  const struct {
    const char* name;
    UINT codePage;
    const char16_t* comment;
    const char* bytes;
  } rows[] = {
      {"ascii", 1252, u"room 12", "room 12"},
      {"latin", 1252, u"caf\u00E9", "caf\xE9"},
      {"unmapped", 1252, u"a\u3042b", "a?b"},
      {"double-byte", 932, u"x\u3042y", "x\x82\xA0y"},
      {"empty", 1252, u"", ""},
  };
  for (const auto& row : rows) {
    // The code page is set before the printer is read and changed, so both A calls below,
    // measuring and packing, use the same one.
    ASSERT_TRUE(PlatSetACP(row.codePage)) << row.name;
    DWORD needed = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    Buffer buf(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, buf.data(), needed, &needed)) << row.name;
    auto* p = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    // Replaces only the comment in the fetched record; the name, port and driver go back
    // unchanged.
    p->pComment = const_cast<LPWSTR>(row.comment);
    p->pDevMode = nullptr;
    ASSERT_TRUE(SetPrinterW(printer_, 2, buf.data(), 0)) << row.name;
    DWORD short_ = 0;
    ASSERT_FALSE(GetPrinterA(printer_, 2, nullptr, 0, &short_)) << row.name;
    Buffer abuf(short_);
    DWORD again = 0;
    // The size given is exactly the one measured, so a measurement that counted characters instead
    // of bytes would fail here for the double-byte row.
    ASSERT_TRUE(GetPrinterA(printer_, 2, abuf.data(), short_, &again)) << row.name;
    EXPECT_EQ(again, short_) << row.name;
    auto* a = reinterpret_cast<PRINTER_INFO_2A*>(abuf.data());
    ASSERT_NE(a->pComment, nullptr) << row.name;
    EXPECT_EQ(std::string(a->pComment), std::string(row.bytes)) << row.name;
    EXPECT_STREQ(a->pPrinterName, "Tvr Printer") << row.name;
    // Every string lies inside the measured size, its NUL included.
    const char* end = reinterpret_cast<const char*>(abuf.data()) + short_;
    // In the double-byte row the comment is three characters but four bytes, five with its NUL,
    // and that fifth byte must still lie before end.
    for (const char* text : {a->pPrinterName, a->pComment, a->pPortName, a->pDriverName}) {
      ASSERT_NE(text, nullptr) << row.name;
      EXPECT_LE(text + std::strlen(text) + 1, end) << row.name;
    }
  }
  // Leaves code page 1252 in force, whichever row ran last.
  ASSERT_TRUE(PlatSetACP(1252));
}

TEST_F(PrintersTest, SetPrinterRejectsBadDevModeAndNeedsAdminister) {
  DEVMODEW bad{};
  // Ten bytes end inside the device name, long before the dmSize field itself, so this can't
  // describe a DEVMODE.
  bad.dmSize = 10;
  PRINTER_INFO_2W p{};
  p.pDevMode = &bad;
  EXPECT_FALSE(SetPrinterW(printer_, 2, reinterpret_cast<LPBYTE>(&p), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  HANDLE user = Open(PRINTER_ACCESS_USE);
  PRINTER_INFO_7W seven{nullptr, DSPRINT_UPDATE};
  // The same record is refused through the handle with use access and accepted below through
  // printer_, so the access makes the difference.
  EXPECT_FALSE(SetPrinterW(user, 7, reinterpret_cast<LPBYTE>(&seven), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ClosePrinter(user);
  EXPECT_TRUE(SetPrinterW(printer_, 7, reinterpret_cast<LPBYTE>(&seven), 0));
  // A fixed buffer serves here: the level 7 record takes 8 bytes and the rest is left for its
  // string.
  Buffer buf(128);
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterW(printer_, 7, buf.data(), 128, &needed));
  // The record set had a null GUID, yet the one read back has a string pointer; the action comes
  // back as set.
  EXPECT_NE(reinterpret_cast<PRINTER_INFO_7W*>(buf.data())->pszObjectGUID, nullptr);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_7W*>(buf.data())->dwAction, static_cast<DWORD>(DSPRINT_UPDATE));
  // At level 0 the last argument is a command and no record is passed. 99 is refused as a command,
  // while pausing works.
  EXPECT_FALSE(SetPrinterW(printer_, 0, nullptr, 99));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_COMMAND));
  EXPECT_TRUE(SetPrinterW(printer_, 0, nullptr, PRINTER_CONTROL_PAUSE));
}

// One attempt to open a printer. denied is the access refused beforehand, and error is compared
// only when ok is FALSE.
struct OpenRow {
  const char* name;
  const char16_t* printer;
  ACCESS_MASK access;
  DWORD denied;
  BOOL ok;
  DWORD error;
};

TEST_F(PrintersTest, OpenPrinterNamesAndAccess) {
  const OpenRow rows[] = {
      {"use by other case", u"TVR PRINTER", PRINTER_ACCESS_USE, 0, TRUE, 0},
      {"all access granted", u"Tvr Printer", PRINTER_ALL_ACCESS, 0, TRUE, 0},
      {"unknown printer", u"Nobody", PRINTER_ACCESS_USE, 0, FALSE, ERROR_INVALID_PRINTER_NAME},
      {"administer denied", u"Tvr Printer", PRINTER_ALL_ACCESS, PRINTER_ACCESS_ADMINISTER, FALSE, ERROR_ACCESS_DENIED},
      {"use still allowed", u"Tvr Printer", PRINTER_ACCESS_USE, PRINTER_ACCESS_ADMINISTER, TRUE, 0},
  };
  for (const OpenRow& row : rows) {
    // Set anew for each row, under a lower-case spelling that must still reach "Tvr Printer". The
    // last two rows share a denial and differ in the access asked for: full access fails and use
    // succeeds.
    PlatSpoolerDenyAccess(u"tvr printer", row.denied);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, row.access};
    HANDLE h = nullptr;
    SetLastError(0);
    EXPECT_EQ(OpenPrinterW(const_cast<LPWSTR>(row.printer), &h, &defaults), row.ok) << row.name;
    if (row.ok) {
      EXPECT_TRUE(ClosePrinter(h)) << row.name;
    } else {
      EXPECT_EQ(GetLastError(), row.error) << row.name;
    }
  }
  // Lifts the denial left by the last row before the rest of the test.
  PlatSpoolerDenyAccess(u"Tvr Printer", 0);
  HANDLE server = nullptr;
  // A null name opens the print server instead of a printer. The handle is good for closing, but
  // setting this printer data through it must fail.
  EXPECT_TRUE(OpenPrinterW(nullptr, &server, nullptr));
  EXPECT_FALSE(SetPrinterDataW(server, u"x", REG_DWORD, nullptr, 0) == ERROR_SUCCESS);
  EXPECT_TRUE(ClosePrinter(server));
  // The handle ended with the first close, so a second one must be refused.
  EXPECT_FALSE(ClosePrinter(server));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(PrintersTest, AddPrinterErrors) {
  HANDLE h = InstallPrinter(u"Other", u"No Such Driver", u"LPT1:");
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
  // Differs from the fixture's printer only in case, which is enough to clash.
  h = InstallPrinter(u"tvr printer", u"Tvr Test Driver", u"LPT1:");
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_ALREADY_EXISTS));
  PRINTER_INFO_2W p{};
  // InstallPrinter adds at level 2. Here the record is blank, yet the error names the level, so
  // that is checked first.
  EXPECT_EQ(AddPrinterW(nullptr, 1, reinterpret_cast<LPBYTE>(&p)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

TEST_F(PrintersTest, InstallEnumerateDeleteCycle) {
  HANDLE second = InstallPrinter(u"Another\\Name", u"Tvr Test Driver", u"C:\\out\\job.prn");
  EXPECT_EQ(second, nullptr);  // backslashes are not allowed in a local name
  second = InstallPrinter(u"Alpha", u"Tvr Test Driver", u"C:\\out\\job.prn");
  ASSERT_NE(second, nullptr);
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count));
  Buffer buf(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), needed, &needed, &count));
  // The fixture's printer and the one just added.
  ASSERT_EQ(count, 2u);
  auto* list = reinterpret_cast<PRINTER_INFO_4W*>(buf.data());
  // "Alpha" comes first although it was installed second, so the list does not follow the order of
  // installation.
  EXPECT_EQ(std::u16string(list[0].pPrinterName), u"Alpha");
  EXPECT_EQ(std::u16string(list[1].pPrinterName), u"Tvr Printer");

  EXPECT_FALSE(EnumPortsW(nullptr, 1, nullptr, 0, &needed, &count));
  Buffer ports(needed);
  ASSERT_TRUE(EnumPortsW(nullptr, 1, ports.data(), needed, &needed, &count));
  // The file path given as Alpha's port appears in the list as its fourth and last entry.
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(std::u16string(reinterpret_cast<PORT_INFO_1W*>(ports.data())[3].pName), u"C:\\out\\job.prn");

  // Any four bytes would do as the value; count happens to hold 4 here. What matters is that
  // "Kept" exists before the deletion.
  EXPECT_EQ(SetPrinterDataW(second, u"Kept", REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4),
            static_cast<DWORD>(ERROR_SUCCESS));
  // Two printers use the driver at this point, so it can't be removed.
  EXPECT_FALSE(DeletePrinterDriverW(nullptr, nullptr, const_cast<LPWSTR>(u"Tvr Test Driver")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DRIVER_IN_USE));
  // Deleting the printer does not close its handle; ClosePrinter is still owed and must succeed.
  ASSERT_TRUE(DeletePrinter(second));
  EXPECT_TRUE(ClosePrinter(second));
  HANDLE gone = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Alpha"), &gone, nullptr));
  // A new printer of the same name starts without the old printer data.
  second = InstallPrinter(u"Alpha", u"Tvr Test Driver", u"LPT1:");
  DWORD type = 0;
  EXPECT_EQ(GetPrinterDataW(second, u"Kept", &type, nullptr, 0, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(second);
}

TEST_F(PrintersTest, GetPrinterDriverLevel3AndDirectory) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(printer_, nullptr, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  Buffer buf(needed);
  ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 3, buf.data(), needed, &needed));
  auto* d = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
  // InstallTestDriver gave a full path for the driver file and bare names for the others. Each
  // must come back as a full path in this directory.
  const std::u16string dir = u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";
  EXPECT_EQ(d->cVersion, 3u);
  EXPECT_EQ(std::u16string(d->pEnvironment), u"Windows NT x86");
  EXPECT_EQ(std::u16string(d->pDriverPath), dir + u"VJKEW2DD.DLL");
  EXPECT_EQ(std::u16string(d->pDataFile), dir + u"TVR.PPD");
  EXPECT_EQ(std::u16string(d->pHelpFile), dir + u"VJKEW2DA.HLP");
  // The dependent files are NUL-terminated strings laid end to end. Stepping by size() + 1 passes
  // one string and its NUL, and a NUL where the next would start ends the list.
  const char16_t* dep = d->pDependentFiles;
  EXPECT_EQ(std::u16string(dep), dir + u"VJKEW2DU.DLL");
  dep += std::u16string(dep).size() + 1;
  EXPECT_EQ(std::u16string(dep), dir + u"VJKEW2DL.DLL");
  dep += std::u16string(dep).size() + 1;
  EXPECT_EQ(*dep, u'\0');

  char narrow[80];
  EXPECT_TRUE(GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(narrow), 80, &needed));
  EXPECT_STREQ(narrow, "C:\\WINNT\\System32\\spool\\drivers\\w32x86");
  // 38 characters and the NUL. The W call below asks for twice that, 78 bytes.
  EXPECT_EQ(needed, 39u);
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed));
  EXPECT_EQ(needed, 78u);
  // buf still holds the level 3 record from above; the call is refused for its level.
  EXPECT_FALSE(AddPrinterDriverW(nullptr, 4, buf.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
}

TEST_F(PrintersTest, InjectedFailureAndThrow) {
  PlatFailCall("GetPrinterW", ERROR_NOT_ENOUGH_MEMORY, 1, 0);
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer_, 4, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // A plain size request would have answered the size, so 0 shows that the injected failure came
  // before any measuring.
  EXPECT_EQ(needed, 0u);
  PlatFailCall("GetPrinterDataW", ERROR_GEN_FAILURE, 1, 0);
  // Printer data calls return their error, so the injected code arrives as the result instead of
  // through GetLastError.
  EXPECT_EQ(GetPrinterDataW(printer_, u"x", nullptr, nullptr, 0, &needed), static_cast<DWORD>(ERROR_GEN_FAILURE));

  PlatSpoolerThrowOn("SetPrinterDataW");
  DWORD one = 1;
  try {
    SetPrinterDataW(printer_, u"x", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
    // Reached only if the call above returned instead of throwing.
    ADD_FAILURE() << "no throw";
  } catch (const PlatSpoolerException& e) {
    EXPECT_STREQ(e.api, "SetPrinterDataW");
  }
  // Only one call throws, and it did nothing.
  EXPECT_EQ(GetPrinterDataW(printer_, u"x", nullptr, nullptr, 0, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(SetPrinterDataW(printer_, u"x", REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace
