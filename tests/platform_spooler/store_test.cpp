// The spooler's kept copies of printer records, printer data and driver keys:
// every change reaches the next call, whether the spooler made it or the
// registry was written behind its back, the printer renamed, deleted and made
// again, the tree reloaded or a key's access denied.
#include <algorithm>
#include <string>
#include <vector>

#include "spooler_fixture.h"

namespace {

// Sets (creating the key) or deletes a DWORD value of a key of
// HKEY_LOCAL_MACHINE directly.
void RegPutDword(const std::u16string& key, const char16_t* name, DWORD value) {
  HKEY h = nullptr;
  // Creating opens a key that exists and makes one that doesn't, so this also works right after
  // the key was deleted.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
  RegCloseKey(h);
}

void RegDropValue(const std::u16string& key, const char16_t* name) {
  HKEY h = nullptr;
  // Opens without creating: a missing key fails the test instead of being quietly made.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(h, name), ERROR_SUCCESS);
  RegCloseKey(h);
}

class SpoolerStoreTest : public SpoolerTest {
 protected:
  // The key is named after the printer, so this path holds only until the printer is renamed.
  // Printer data lies in its "PrinterDriverData" subkey.
  static constexpr char16_t kKey[] = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Tvr Printer";

  // The printer's level-2 record; empty strings for NULL fields.
  struct Info {
    // Copies, because the record's own strings lie in a buffer that is gone once Read returns.
    std::u16string name, port, comment, location;
  };
  Info Read(HANDLE h) {
    DWORD needed = 0;
    // Answers the size. If the printer is gone, the second call fails too and Read answers an Info
    // of empty strings.
    GetPrinterW(h, 2, nullptr, 0, &needed);
    Buffer buf(needed);
    Info info;
    if (!GetPrinterW(h, 2, buf.data(), needed, &needed)) return info;
    auto* p = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    auto text = [](LPWSTR s) { return s != nullptr ? std::u16string(s) : std::u16string(); };
    return {text(p->pPrinterName), text(p->pPortName), text(p->pComment), text(p->pLocation)};
  }
  // The printer-data value `name` as a DWORD, or the error code in *rc.
  DWORD Data(HANDLE h, const char16_t* name, DWORD* rc) {
    // Starts at 0, which is also what a missing value answers, so callers must look at *rc to tell
    // a stored 0 from an error.
    DWORD value = 0, type = 0, needed = 0;
    *rc = GetPrinterDataW(h, name, &type, reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
    return value;
  }
  void SetData(HANDLE h, const char16_t* name, DWORD value) {
    ASSERT_EQ(SetPrinterDataW(h, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              static_cast<DWORD>(ERROR_SUCCESS));
  }
  // Writes a string value into a key of HKEY_LOCAL_MACHINE directly.
  static void WriteRegString(const std::u16string& key, const char16_t* name, const std::u16string& value) {
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
    // The size is in bytes and counts the NUL: "OTHER.PPD" has 9 characters, so 20 bytes are
    // written.
    ASSERT_EQ(RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(h);
  }
};

TEST_F(SpoolerStoreTest, PrinterKeyWrittenBehindTheSpoolersBackIsSeen) {
  // Pairs a registry value with the Info field it must show up in. The pointer to member lets one
  // loop check all three fields.
  struct Row {
    const char* name;
    const char16_t* value;
    std::u16string Info::*field;
  };
  const Row rows[] = {
      {"port", u"Port", &Info::port},
      {"comment", u"Description", &Info::comment},
      {"location", u"Location", &Info::location},
  };
  for (const Row& row : rows) {
    // This read comes first so that the spooler has a record to keep. Without it, the read after
    // the change could pass even if kept records were never refreshed.
    EXPECT_NE(Read(printer_).*row.field, u"changed " + std::u16string(row.value)) << row.name;  // now kept
    WriteRegString(kKey, row.value, u"changed " + std::u16string(row.value));
    EXPECT_EQ(Read(printer_).*row.field, u"changed " + std::u16string(row.value)) << row.name;
  }
}

// A "Default DevMode" written into the key too short for its own size fields
// is no DEVMODE: the printer has none, and nothing past the value is read.
TEST_F(SpoolerStoreTest, StoredDevModeShorterThanItsSizeFieldsIsNone) {
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
  // Three bytes end within the device name; the size fields of a DEVMODEW come after it, 64 bytes
  // in and later.
  const BYTE shortDevMode[3] = {0x54, 0, 0x76};
  ASSERT_EQ(RegSetValueExW(h, u"Default DevMode", 0, REG_BINARY, shortDevMode, sizeof shortDevMode), ERROR_SUCCESS);
  RegCloseKey(h);
  DWORD needed = 0;
  // The measuring call already meets the short value, and so does the filling call after it.
  GetPrinterW(printer_, 2, nullptr, 0, &needed);
  Buffer buf(needed);
  ASSERT_TRUE(GetPrinterW(printer_, 2, buf.data(), needed, &needed));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode, nullptr);
}

TEST_F(SpoolerStoreTest, PrinterDataChangedAnyWayIsSeen) {
  const std::u16string data = std::u16string(kKey) + u"\\PrinterDriverData";
  DWORD rc = 0;
  // Set and read once, so that a copy can be kept before the first change.
  SetData(printer_, u"Value", 1);
  EXPECT_EQ(Data(printer_, u"Value", &rc), 1u);
  struct Row {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing; they get the printer and
    // the data key's path as arguments and use the one they need.
    void (*change)(HANDLE printer, const std::u16string& key);
    DWORD rc, value;
  };
  // The rows run in order, each starting from what the last one left. The values go 2, 3, deleted,
  // 4, deleted, 5, deleted, so a stale answer shows up as an earlier number or as a value that
  // should be gone.
  const Row rows[] = {
      {"set through the spooler",
       [](HANDLE p, const std::u16string&) {
         DWORD v = 2;
         SetPrinterDataW(p, u"Value", REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
       },
       ERROR_SUCCESS, 2},
      {"set in the registry",
       [](HANDLE, const std::u16string& key) { RegPutDword(key, u"Value", 3); },
       ERROR_SUCCESS, 3},
      {"deleted in the registry",
       [](HANDLE, const std::u16string& key) { RegDropValue(key, u"Value"); },
       ERROR_FILE_NOT_FOUND, 0},
      {"set again through the spooler",
       [](HANDLE p, const std::u16string&) {
         DWORD v = 4;
         SetPrinterDataW(p, u"Value", REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
       },
       ERROR_SUCCESS, 4},
      {"deleted through the spooler", [](HANDLE p, const std::u16string&) { DeletePrinterDataW(p, u"Value"); },
       ERROR_FILE_NOT_FOUND, 0},
      {"key made again in the registry with the value",
       [](HANDLE, const std::u16string& key) {
         // Removes the key itself and not just the value. RegPutDword then creates a new key at
         // the same path, so a copy tied to the old key would be out of date.
         SHDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
         RegPutDword(key, u"Value", 5);
       },
       ERROR_SUCCESS, 5},
      {"key deleted in the registry", [](HANDLE, const std::u16string& key) { SHDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()); },
       ERROR_FILE_NOT_FOUND, 0},
  };
  for (const Row& row : rows) {
    row.change(printer_, data);
    const DWORD value = Data(printer_, u"Value", &rc);
    EXPECT_EQ(rc, row.rc) << row.name;
    // After a failed read Data answers its initial 0, so the value is compared only when the read
    // succeeds.
    if (rc == ERROR_SUCCESS) {
      EXPECT_EQ(value, row.value) << row.name;
    }
  }
}

TEST_F(SpoolerStoreTest, EnumeratedPrinterDataFollowsChanges) {
  SetData(printer_, u"First", 1);
  DWORD count = 0, needed = 0;
  EXPECT_EQ(EnumPrinterDataExW(printer_, u"PrinterDriverData", nullptr, 0, &needed, &count),
            static_cast<DWORD>(ERROR_MORE_DATA));
  // The size with one value. A listing answered from an outdated copy would ask for the same size
  // again.
  const DWORD before = needed;
  // Written past the spooler after it has listed the key once.
  RegPutDword(std::u16string(kKey) + u"\\PrinterDriverData", u"Second", 2);
  EXPECT_EQ(EnumPrinterDataExW(printer_, u"PrinterDriverData", nullptr, 0, &needed, &count),
            static_cast<DWORD>(ERROR_MORE_DATA));
  EXPECT_GT(needed, before);
  Buffer buf(needed);
  ASSERT_EQ(EnumPrinterDataExW(printer_, u"PrinterDriverData", buf.data(), needed, &needed, &count),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(count, 2u);
}

// One value as a listing shows it.
struct Listed {
  // Comparison covers name, type and bytes, and the name's case counts, so two lists are equal
  // only with the same spelling and order.
  std::u16string name;
  DWORD type;
  std::vector<BYTE> data;
  bool operator==(const Listed&) const = default;
};

void PutDword(HANDLE printer, const char16_t* name, DWORD value) {
  // Checks the write itself, so a refused call is reported here and not only as a difference
  // between the listings.
  EXPECT_EQ(SetPrinterDataW(printer, name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), 0u);
}

// The values of the printer's "PrinterDriverData" as EnumPrinterDataExW
// packs them.
std::vector<Listed> ListedBySpooler(HANDLE printer) {
  DWORD count = 0, needed = 0;
  // Only measures; its result isn't needed, because a key without values leaves needed at 0, which
  // is handled below.
  EnumPrinterDataExW(printer, u"PrinterDriverData", nullptr, 0, &needed, &count);
  Buffer buf(needed);
  std::vector<Listed> out;
  // Nothing to list and a failed call both give an empty list.
  if (needed == 0 || EnumPrinterDataExW(printer, u"PrinterDriverData", buf.data(), needed, &needed, &count) != 0)
    return out;
  const auto* records = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(buf.data());
  for (DWORD i = 0; i < count; ++i) {
    // pData points into buf, so the bytes are copied into the list before buf goes away.
    const BYTE* data = records[i].pData;
    out.push_back({records[i].pValueName, records[i].dwType, std::vector<BYTE>(data, data + records[i].cbData)});
  }
  return out;
}

// The values of a key of HKEY_LOCAL_MACHINE in the registry's own order.
std::vector<Listed> ListedByRegistry(const std::u16string& key) {
  std::vector<Listed> out;
  HKEY h = nullptr;
  // A key that can't be opened gives an empty list.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return out;
  for (DWORD i = 0;; ++i) {
    WCHAR name[256];
    // The call overwrites length and size with what it found, so both are set again for each
    // value. Any result but success ends the loop, so a value must fit 256 units and 4096 bytes to
    // be listed.
    DWORD length = 256, type = 0, size = 4096;
    std::vector<BYTE> data(size);
    if (RegEnumValueW(h, i, name, &length, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    data.resize(size);
    // The length comes back without the NUL and fixes where the name ends.
    out.push_back({std::u16string(name, length), type, data});
  }
  RegCloseKey(h);
  return out;
}

// The spooler keeps the values it writes in its copy of the key rather than
// reading the key again; its listing must stay the registry's, value for
// value and in the registry's order, through replacements in another case,
// deletions, empty and ANSI values, and writes made behind its back.
TEST_F(SpoolerStoreTest, PrinterDataWrittenThroughTheSpoolerListsAsTheRegistryHoldsIt) {
  const std::u16string data = std::u16string(kKey) + u"\\PrinterDriverData";
  struct Step {
    const char* name;
    void (*change)(HANDLE printer, const std::u16string& key);
  };
  // The steps build on each other, mixing writes through the spooler with writes to the registry,
  // so each one tests the kept copy as the steps before left it.
  const Step steps[] = {
      {"first value", [](HANDLE p, const std::u16string&) { PutDword(p, u"Alpha", 1); }},
      {"second value", [](HANDLE p, const std::u16string&) { PutDword(p, u"Beta", 2); }},
      {"first replaced in another case",
       [](HANDLE p, const std::u16string&) { PutDword(p, u"ALPHA", 3); }},
      {"written in the registry", [](HANDLE, const std::u16string& key) { RegPutDword(key, u"Gamma", 4); }},
      {"string after the registry's write",
       [](HANDLE p, const std::u16string&) {
         // Six bytes: two characters and the NUL at two bytes each.
         EXPECT_EQ(SetPrinterDataW(p, u"Text", REG_SZ, reinterpret_cast<const BYTE*>(u"ab"), 6), 0u);
       }},
      {"ANSI string",
       [](HANDLE p, const std::u16string&) {
         // The A form takes four bytes, NUL included. Both listings use W calls, so the converted
         // string is what they compare.
         EXPECT_EQ(SetPrinterDataA(p, "Narrow", REG_SZ, reinterpret_cast<const BYTE*>("xyz"), 4), 0u);
       }},
      {"empty value",
       [](HANDLE p, const std::u16string&) {
         // No data pointer is needed for a size of 0; the value exists but has no bytes.
         EXPECT_EQ(SetPrinterDataW(p, u"Empty", REG_BINARY, nullptr, 0), 0u);
       }},
      {"deleted in another case",
       [](HANDLE p, const std::u16string&) { EXPECT_EQ(DeletePrinterDataW(p, u"beta"), 0u); }},
      {"deleting a missing value changes nothing",
       [](HANDLE p, const std::u16string&) {
         // The failed deletion must leave the kept copy alone, which the comparison after the step
         // confirms.
         EXPECT_EQ(DeletePrinterDataW(p, u"Nothing"), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
       }},
      {"deleted in the registry", [](HANDLE, const std::u16string& key) { RegDropValue(key, u"Gamma"); }},
      {"first deleted and written again at the end",
       [](HANDLE p, const std::u16string&) {
         // Deleting before writing is what moves the value to the end. A plain replacement is not
         // expected to, and the check after the loop depends on this being the last step.
         EXPECT_EQ(DeletePrinterDataW(p, u"Alpha"), 0u);
         PutDword(p, u"Alpha", 5);
       }},
  };
  for (const Step& step : steps) {
    step.change(printer_, data);
    // Compared after each step, so a failure names the change that made the two drift apart.
    EXPECT_EQ(ListedBySpooler(printer_), ListedByRegistry(data)) << step.name;
    // A read by name in another case finds what the registry holds.
    DWORD rc = 0;
    const DWORD alpha = Data(printer_, u"alpha", &rc);
    // Read from the registry again, so the expected result of the read by name comes from there
    // and not from a table.
    const std::vector<Listed> now = ListedByRegistry(data);
    // Either spelling may be listed once "ALPHA" has replaced "Alpha", so both are accepted.
    const auto found =
        std::find_if(now.begin(), now.end(), [](const Listed& v) { return v.name == u"Alpha" || v.name == u"ALPHA"; });
    // Works both ways: a value in the registry must be found, and one that is absent must not be
    // answered from the kept copy.
    ASSERT_EQ(rc, found != now.end() ? 0u : static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << step.name;
    if (found != now.end()) {
      // Compares the DWORD as raw bytes, the form in which the registry listing holds it.
      const auto* bytes = reinterpret_cast<const BYTE*>(&alpha);
      EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 4), found->data) << step.name;
    }
  }
  // The last step wrote "Alpha" again after deleting it, behind "Text", "Narrow" and "Empty",
  // which were stored earlier.
  const std::vector<Listed> last = ListedBySpooler(printer_);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.back().name, u"Alpha") << "a value written again after its deletion comes last";
}

TEST_F(SpoolerStoreTest, RenamedPrinterKeepsItsDataAndLeavesNoneUnderTheOldName) {
  SetData(printer_, u"Value", 7);
  // Reads the record under the old name first, so that a copy of it can exist when the rename
  // comes.
  ASSERT_EQ(Read(printer_).name, u"Tvr Printer");
  // Just the new name is filled in; the other fields stay null.
  PRINTER_INFO_2W change{};
  change.pPrinterName = const_cast<LPWSTR>(u"Tvr Renamed");
  ASSERT_TRUE(SetPrinterW(printer_, 2, reinterpret_cast<LPBYTE>(&change), 0)) << GetLastError();
  // The handle opened under the old name goes on working and answers the new one.
  EXPECT_EQ(Read(printer_).name, u"Tvr Renamed");
  DWORD rc = 0;
  EXPECT_EQ(Data(printer_, u"Value", &rc), 7u);
  HANDLE old = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Tvr Printer"), &old, nullptr));
  // Takes the old name again with another port. A leftover record would show "LPT1:", and leftover
  // data would still hold the 7.
  HANDLE again = InstallPrinter(u"Tvr Printer", u"Tvr Test Driver", u"COM1:");
  ASSERT_NE(again, nullptr) << GetLastError();
  EXPECT_EQ(Read(again).port, u"COM1:");
  // Called for rc; the number itself has no meaning when the value is missing.
  Data(again, u"Value", &rc);
  EXPECT_EQ(rc, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(again);
}

// Records are kept by the name as a caller spelled it: a rename or a change
// made under one spelling reaches every other.
TEST_F(SpoolerStoreTest, EverySpellingOfAPrinterSeesItsChanges) {
  HANDLE upper = nullptr;
  // Opened once before the change, so that something can be kept under the upper-case spelling.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"TVR PRINTER"), &upper, nullptr));
  ClosePrinter(upper);
  PRINTER_INFO_2W change{};
  // The same name as before, so this changes the comment and is not a rename.
  change.pPrinterName = const_cast<LPWSTR>(u"Tvr Printer");
  change.pComment = const_cast<LPWSTR>(u"changed");
  ASSERT_TRUE(SetPrinterW(printer_, 2, reinterpret_cast<LPBYTE>(&change), 0)) << GetLastError();
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"TVR PRINTER"), &upper, nullptr));
  EXPECT_EQ(Read(upper).comment, u"changed");
  // The name comes back as the printer has it, not as the caller spelled it.
  EXPECT_EQ(Read(upper).name, u"Tvr Printer");
  ClosePrinter(upper);
  // Reuses the same record, now with a new name, so the comment is sent along again.
  change.pPrinterName = const_cast<LPWSTR>(u"Tvr Renamed");
  ASSERT_TRUE(SetPrinterW(printer_, 2, reinterpret_cast<LPBYTE>(&change), 0)) << GetLastError();
  // A record still kept under the upper-case spelling would wrongly let this open succeed.
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"TVR PRINTER"), &upper, nullptr));
  SetData(printer_, u"Value", 9);
  HANDLE renamed = nullptr;
  // Opened by yet another spelling of the new name, it must see the data written through the older
  // handle.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"tvr renamed"), &renamed, nullptr));
  DWORD rc = 0;
  EXPECT_EQ(Data(renamed, u"Value", &rc), 9u);
  EXPECT_EQ(rc, static_cast<DWORD>(ERROR_SUCCESS));
  ClosePrinter(renamed);
}

TEST_F(SpoolerStoreTest, DeletedPrinterIsGoneAndANewOneOfItsNameStartsAfresh) {
  SetData(printer_, u"Value", 7);
  EXPECT_EQ(Read(printer_).port, u"LPT1:");
  // A second handle, to see what a handle not used for the deletion answers afterwards.
  HANDLE other = Open(PRINTER_ALL_ACCESS);
  // printer_ is not closed here; TearDown does that.
  ASSERT_TRUE(DeletePrinter(printer_));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(other, 2, nullptr, 0, &needed));
  // The handle is still known, but its printer is gone, which is a different error from the one
  // for a closed handle.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DELETED));
  // The name is free again although two handles to the deleted printer are still open.
  HANDLE again = InstallPrinter(u"Tvr Printer", u"Tvr Test Driver", u"COM1:");
  ASSERT_NE(again, nullptr) << GetLastError();
  EXPECT_EQ(Read(again).port, u"COM1:");
  DWORD rc = 0;
  Data(again, u"Value", &rc);
  EXPECT_EQ(rc, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ClosePrinter(again);
  ClosePrinter(other);
}

TEST_F(SpoolerStoreTest, PrinterKeyDeletedBehindTheSpoolersBackEndsThePrinter) {
  // Puts the record in use before its key disappears.
  EXPECT_EQ(Read(printer_).port, u"LPT1:");
  // Removes the printer's key with its subkeys, without telling the spooler.
  ASSERT_EQ(SHDeleteKeyW(HKEY_LOCAL_MACHINE, kKey), static_cast<DWORD>(ERROR_SUCCESS));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer_, 2, nullptr, 0, &needed));
  // The same error as after DeletePrinter, so callers needn't care how the printer went.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRINTER_DELETED));
  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"Tvr Printer"), &h, nullptr));
}

TEST_F(SpoolerStoreTest, ReloadedRegistryAndNewDenialsAreSeen) {
  // The earlier setting is kept so that the end of the test can restore it.
  const BOOL autoSave = PlatRegAutoSave(FALSE);  // the file keeps 1 while the tree holds 2
  SetData(printer_, u"Value", 1);
  ASSERT_TRUE(PlatRegSave());
  SetData(printer_, u"Value", 2);
  DWORD rc = 0;
  EXPECT_EQ(Data(printer_, u"Value", &rc), 2u);
  // Reloading drops the unsaved 2 and brings back the saved 1. A copy kept from the read just
  // above would still answer 2.
  ASSERT_TRUE(PlatRegLoad());
  EXPECT_EQ(Data(printer_, u"Value", &rc), 1u);
  // Denies reading on the data key alone. The value was read a moment ago, so a kept copy must not
  // be answered in spite of the denial.
  PlatRegDenyAccess(HKEY_LOCAL_MACHINE,
                    "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Tvr Printer\\PrinterDriverData", KEY_READ);
  Data(printer_, u"Value", &rc);
  EXPECT_EQ(rc, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // A mask of 0 lifts the denial, and the next read must answer the value instead of the earlier
  // error.
  PlatRegDenyAccess(HKEY_LOCAL_MACHINE,
                    "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Tvr Printer\\PrinterDriverData", 0);
  EXPECT_EQ(Data(printer_, u"Value", &rc), 1u);
  PlatRegAutoSave(autoSave);
}

TEST_F(SpoolerStoreTest, DriverKeysAndTheDriverListFollowTheRegistry) {
  const std::u16string drivers = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3";
  // One fixed buffer is reused for each call, so a record in it is good only until the next one
  // fills it.
  BYTE buf[2048];
  DWORD needed = 0, count = 0;
  // Reads the driver record first, so that the registry write has a kept copy to make outdated.
  ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 2, buf, sizeof buf, &needed));
  // Only the bare file name is stored. The spooler puts the driver directory in front when it
  // answers.
  WriteRegString(drivers + u"\\Tvr Test Driver", u"Data File", u"OTHER.PPD");
  ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 2, buf, sizeof buf, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<DRIVER_INFO_2W*>(buf)->pDataFile),
            u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\OTHER.PPD");
  // Just the fixture's driver so far; this also gives the spooler a list to keep.
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, 1, buf, sizeof buf, &needed, &count));
  EXPECT_EQ(count, 1u);
  ASSERT_TRUE(InstallTestDriver(u"Tvr Second Driver"));
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, 1, buf, sizeof buf, &needed, &count));
  EXPECT_EQ(count, 2u);
  HKEY made = nullptr;
  // The key gets no values, and still the list counts it: a subkey of the version key is enough to
  // be a driver there.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (drivers + u"\\Tvr Third Driver").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &made, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(made);
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, 1, buf, sizeof buf, &needed, &count));
  EXPECT_EQ(count, 3u);
  ASSERT_EQ(SHDeleteKeyW(HKEY_LOCAL_MACHINE, (drivers + u"\\Tvr Third Driver").c_str()),
            static_cast<DWORD>(ERROR_SUCCESS));
  // Back to two, the fixture's driver and the one installed above, once the third key is gone.
  ASSERT_TRUE(EnumPrinterDriversW(nullptr, nullptr, 1, buf, sizeof buf, &needed, &count));
  EXPECT_EQ(count, 2u);
}

// The printer's driver record is kept between calls; its key deleted behind
// the spooler's back ends it, and a new key of that name is read afresh.
TEST_F(SpoolerStoreTest, DriverKeyDeletedAndMadeAgainIsSeen) {
  const std::u16string key =
      u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows NT x86\\Drivers\\Version-3\\Tvr Test Driver";
  BYTE buf[2048];
  DWORD needed = 0;
  ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 2, buf, sizeof buf, &needed));
  ASSERT_EQ(SHDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(GetPrinterDriverW(printer_, nullptr, 2, buf, sizeof buf, &needed));
  // The printer is still there and still names the driver; it's the driver that can't be found.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PRINTER_DRIVER));
  HKEY made = nullptr;
  // WriteRegString only opens keys, so the key has to be created before the value is written.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(made);
  // Only the driver file is stored in the new key. The data file of the deleted key, "TVR.PPD",
  // must not come back from a kept copy.
  WriteRegString(key, u"Driver", u"NEW.DLL");
  ASSERT_TRUE(GetPrinterDriverW(printer_, nullptr, 2, buf, sizeof buf, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<DRIVER_INFO_2W*>(buf)->pDriverPath),
            u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\NEW.DLL");
  EXPECT_EQ(std::u16string(reinterpret_cast<DRIVER_INFO_2W*>(buf)->pDataFile), u"");
}

}  // namespace
