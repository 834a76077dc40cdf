// The profile requests of the PCL sheets, one table over the profile
// utility stand-in VJKEW2PU: the built-in entries, saving, loading,
// changing, renaming, deleting and enumerating, with the utility or its
// export missing or refusing, and the records it was handed checked at
// their byte offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "pclui/interface/profilerequest.h"
#include "pclui/model/dcd/pclprofile.h"
#include "tests/pclui_optrec/optrectest.h"
#include "tests/support/driverfolder.h"
#include "win/plat.h"
#include "win/user.h"

namespace {

constexpr char kPrinter[] = "Tvr Profiles";

// Fixture with an open printer of model 1, its option records built and a driver folder that holds
// the utility. Tests make a request with Request, send it with Call, then look at the sheet
// through Sheet and at the utility's log through Calls.
class ProfileRequestTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    folder_ = MakeDriverFolder();
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2DU.so", BuiltIn::kDriverFolder));
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2DL.so", BuiltIn::kDriverFolder));
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2PU.so", BuiltIn::kOutsideExtra));
    ASSERT_NE(Open(u"Tvr Profiles", 1), nullptr);
    ASSERT_TRUE(BuildRecords(context_));
    std::error_code ec;
    // The state folder may still hold files of an earlier test. Saved profiles would shift the
    // ids, which the tests expect to start at 1, an old log would add calls, and an old failure
    // line would make an export refuse.
    std::filesystem::remove_all(std::filesystem::path(PlatStateDir()) / "vjkew2pu-profiles", ec);
    std::filesystem::remove(std::filesystem::path(PlatStateDir()) / "vjkew2pu.txt", ec);
    std::filesystem::remove(std::filesystem::path(PlatStateDir()) / "vjkew2pu-fail.txt", ec);
  }
  void TearDown() override {
    // Injected failures are cleared first so that they cannot strike the calls of the teardown
    // itself. The folder goes last, after the context and the printer are closed.
    PlatClearFailures();
    SheetTest::TearDown();
    RemoveFolder(folder_);
  }

 public:
  // The request of `kind`, id and two caller values (pointers to names).
  std::vector<BYTE> Request(DWORD kind, DWORD idWord, const char* value1 = nullptr, const char* value2 = nullptr) {
    // The request is 36 bytes: its size at 0, the kind at 8, the id at 12 and the two caller
    // pointers at 28 and 32. Pointers are copied as 4 bytes, so the layout needs a 32-bit build,
    // and the strings must outlive the request.
    std::vector<BYTE> r(36, 0);
    Put16Le(r.data(), 36);
    Put32Le(r.data() + 8, kind);
    Put32Le(r.data() + 12, idWord);
    std::memcpy(r.data() + 28, &value1, 4);
    std::memcpy(r.data() + 32, &value2, 4);
    return r;
  }
  // The request is passed by reference because a save writes the new id back at byte 12.
  DWORD Call(DWORD type, std::vector<BYTE>& request, const BYTE* callbackRecord = nullptr) {
    return ProfileRequest(context_, type, request.data(), callbackRecord);
  }
  // The sheet's settings as its option records hold them.
  PCLDEVMODE Sheet() {
    // Starting from a copy of the working DEVMODE gives a value to fields that have no option
    // record, and the context itself stays unchanged.
    PCLDEVMODE dm = *context_->workingDevmode;
    OptRecsToDevmode(context_->optRecs, &dm);
    return dm;
  }
  // Puts `copies` into the sheet's option records.
  void SetSheetCopies(SHORT copies) {
    // The whole sheet is read, changed and written back, so the other settings keep their values.
    PCLDEVMODE dm = Sheet();
    dm.dmPublic.dmCopies = copies;
    DevmodeToOptRecs(context_->optRecs, &dm, context_);
  }
  void RemoveUtility() { std::filesystem::remove(std::filesystem::path(folder_) / "VJKEW2PU.so"); }
  void FailExport(const char* line) {
    // The line names an export and the result it shall return, as in "GetPerProf 5". Opening the
    // file truncates it, so a second call replaces the first line.
    std::ofstream(std::filesystem::path(PlatStateDir()) / "vjkew2pu-fail.txt") << line << "\n";
  }
  // The call lines of the stand-in: {export, record bytes, texts, result}.
  std::vector<std::vector<std::string>> Calls() {
    std::vector<std::vector<std::string>> calls;
    std::istringstream log(ReadStateFile("vjkew2pu.txt"));
    for (std::string line; std::getline(log, line);) {
      std::vector<std::string> fields;
      size_t start = 0;
      // Fields are split at tabs and empty ones are kept, so the field indexes stay fixed. The
      // text after the last tab is added after the loop.
      for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
      fields.push_back(line.substr(start));
      calls.push_back(fields);
    }
    return calls;
  }
  std::string folder_;
};

// The offset counts bytes, not hex digits: offset 4 reads digits 8 to 15, low byte first.
DWORD WordAt(const std::string& hex, size_t offset) { return Get32Le(Hex(hex).data() + offset); }

// Collects the entries an enumeration offers: kind, id word and name.
struct Offered {
  DWORD kind;
  DWORD id;
  std::string name;
};
// Called once for an offered entry; data is the vector to fill. The name is reached through a
// pointer at byte 80, and a null one becomes an empty string. Returning 0 lets the enumeration go
// on to the next entry.
LONG WINAPI Collect(LPVOID data, LPBYTE entry) {
  LPCSTR name = nullptr;
  std::memcpy(&name, entry + 80, sizeof name);
  static_cast<std::vector<Offered>*>(data)->push_back({Get32Le(entry + 8), Get32Le(entry + 12), name ? name : ""});
  return 0;
}
// The record carries the callback at byte 4 and its data pointer at byte 8. It stores the address
// of the vector, which must therefore live until the request returns.
std::vector<BYTE> CallbackRecord(std::vector<Offered>* offered) {
  std::vector<BYTE> record(12, 0);
  PROFILEENUMPROC proc = Collect;
  std::memcpy(record.data() + 4, &proc, 4);
  std::memcpy(record.data() + 8, &offered, 4);
  return record;
}

TEST_F(ProfileRequestTest, SaveHandsTheUtilityItsRecordAndTheIdComesBack) {
  SetSheetCopies(7);
  std::vector<BYTE> save = Request(1, 0, "Seven copies", "A note");
  ASSERT_EQ(Call(kProfileSave, save), 0u);
  EXPECT_EQ(Get32Le(save.data() + 12), 1u) << "the utility's id";
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0][0], "WritePerProfile");
  const std::string& record = calls[0][1];
  // The log writes two digits a byte, so a record of 92 bytes has 184 characters. The first pair
  // below checks that the record states the same size.
  ASSERT_EQ(record.size(), 92u * 2);
  const DWORD expected[][2] = {{0, 92}, {4, 1}, {8, 1},  {12, 0},       {28, 128}, {32, 1}, {36, 2},
                               {40, 7}, {44, 5}, {48, 0}, {52, 0}, {64, 0x10001}};
  // Each pair is a byte offset and the 32-bit word expected there.
  for (const auto& e : expected) EXPECT_EQ(WordAt(record, e[0]), e[1]) << "offset " << e[0];
  EXPECT_GT(WordAt(record, 68), 16u) << "the block's size";
  EXPECT_EQ(calls[0][2], std::string("1.0|") + kPrinter + "|Torvane TL 2400 XL|" +
                             context_->workingDevmode->modelName + "|Seven copies");
  // Saving also marks the sheet: its records now name the kind and id of the new profile.
  EXPECT_EQ(Sheet().profileKind, 1u);
  EXPECT_EQ(Sheet().profileId[0], 1u);
}

// Runs each request type against a working, a refusing and a missing utility. The rows show that a
// refused save or change returns the utility's own code, 5 or 6, while a refused load returns 3
// whatever the code was.
TEST_F(ProfileRequestTest, RequestsOverTheUtility) {
  struct Row {
    const char* name;
    std::function<void(ProfileRequestTest*)> prepare;
    DWORD type;
    DWORD kind, id;
    DWORD result;
    SHORT copies;  // the sheet's copies afterwards
    const char* lastExport;
  };
  // Each row starts from a sheet of 2 copies with profile 1 saved at 7.
  const Row rows[] = {
      {"load", nullptr, kProfileLoad, 1, 1, 0, 7, "GetPerProf"},
      {"load of an unknown id", nullptr, kProfileLoad, 1, 9, 3, 2, "GetPerProf"},
      {"load refused", [](ProfileRequestTest* t) { t->FailExport("GetPerProf 5"); }, kProfileLoad, 1, 1, 3, 2,
       "GetPerProf"},
      {"save refused", [](ProfileRequestTest* t) { t->FailExport("WritePerProfile 5"); }, kProfileSave, 1, 0, 5, 2,
       "WritePerProfile"},
      {"save without the utility", [](ProfileRequestTest* t) { t->RemoveUtility(); }, kProfileSave, 1, 0, 3, 2,
       nullptr},
      {"save without the export", [](ProfileRequestTest*) { PlatFailCall("GetProcAddress", 127, 1, 0); },
       kProfileSave, 1, 0, 3, 2, nullptr},
      {"change", nullptr, kProfileChange, 1, 1, 0, 2, "ChangePerProf"},
      {"change refused", [](ProfileRequestTest* t) { t->FailExport("ChangePerProf 6"); }, kProfileChange, 1, 1, 6, 2,
       "ChangePerProf"},
      {"delete", nullptr, kProfileDelete, 1, 1, 0, 2, "DeletePerProf"},
      {"delete without the utility", [](ProfileRequestTest* t) { t->RemoveUtility(); }, kProfileDelete, 1, 1, 3, 2,
       nullptr},
      {"rename", nullptr, kProfileRename, 1, 1, 0, 2, "ChangePerProf"},
      {"rename without the export", [](ProfileRequestTest*) { PlatFailCall("GetProcAddress", 127, 1, 0); },
       kProfileRename, 1, 1, 3, 2, nullptr},
      {"installed defaults missing", nullptr, kProfileInstalledDefaults, 0, 0, 3, 2, nullptr},
      {"an unknown type", nullptr, 34, 0, 0, 3, 2, nullptr},
  };
  for (const Row& row : rows) {
    std::error_code ec;
    // Without this the save below would not get id 1 again, the id the rows ask for.
    std::filesystem::remove_all(std::filesystem::path(PlatStateDir()) / "vjkew2pu-profiles", ec);
    std::filesystem::remove(std::filesystem::path(PlatStateDir()) / "vjkew2pu-fail.txt", ec);
    // Puts back the utility that an earlier row may have removed; the save below needs it.
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2PU.so", BuiltIn::kOutsideExtra));
    SetSheetCopies(7);
    std::vector<BYTE> save = Request(1, 0, "Seven");
    ASSERT_EQ(Call(kProfileSave, save), 0u) << row.name;
    // The saved profile has 7 copies and the sheet now 2, so 7 after the request proves that a
    // load was applied, and 2 that the sheet was left alone.
    SetSheetCopies(2);
    // The log is dropped after the preparing save, so what it holds later comes from the tested
    // request.
    std::filesystem::remove(std::filesystem::path(PlatStateDir()) / "vjkew2pu.txt", ec);
    // The failure is set up only now; earlier it would have hit the preparing save.
    if (row.prepare) row.prepare(this);
    std::vector<BYTE> request = Request(row.kind, row.id, "New name");
    EXPECT_EQ(Call(row.type, request), row.result) << row.name;
    // A failure the request did not use up must not reach the next row.
    PlatClearFailures();
    EXPECT_EQ(Sheet().dmPublic.dmCopies, row.copies) << row.name;
    const auto calls = Calls();
    // No export named means that the request has to end before it reaches the utility.
    if (row.lastExport == nullptr) {
      EXPECT_TRUE(calls.empty()) << row.name;
    } else {
      ASSERT_FALSE(calls.empty()) << row.name;
      EXPECT_EQ(calls.back()[0], row.lastExport) << row.name;
    }
  }
}

// Sends one profile of kind 2 through save, change, rename and delete, so calls[0] to calls[3] are
// the records in that order.
TEST_F(ProfileRequestTest, ChangeRenameAndDeleteRecords) {
  SetSheetCopies(7);
  std::vector<BYTE> save = Request(2, 0, "Seven");
  ASSERT_EQ(Call(kProfileSave, save), 0u);
  std::vector<BYTE> change = Request(2, 1, "Seven");
  ASSERT_EQ(Call(kProfileChange, change), 0u);
  std::vector<BYTE> rename = Request(2, 1, "Renamed");
  ASSERT_EQ(Call(kProfileRename, rename), 0u);
  std::vector<BYTE> remove = Request(2, 1, "Renamed");
  ASSERT_EQ(Call(kProfileDelete, remove), 0u);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 4u);
  // Change and rename use the same export and the same record of 140 bytes, but the word at 40
  // differs and the rename leaves the words at 100 to 108 zero: it carries a name and no settings
  // block. The delete record has 40 bytes and adds 8 to the kind at byte 16, so kind 2 gives 10.
  struct Check {
    size_t call;
    size_t offset;
    DWORD value;
  } checks[] = {
      {1, 0, 140}, {1, 4, 1},   {1, 12, 2},  {1, 16, 2},  {1, 20, 1},  {1, 40, 0x1FFC}, {1, 68, 128}, {1, 84, 5},
      {1, 100, 0x10001}, {1, 124, 0}, {1, 128, 0},
      {2, 0, 140}, {2, 36, 0},  {2, 40, 0x3C7C}, {2, 100, 0}, {2, 104, 0}, {2, 108, 0},
      {3, 0, 40},  {3, 4, 1},   {3, 8, 2},   {3, 16, 2 | 8}, {3, 20, 1},
  };
  for (const Check& c : checks) EXPECT_EQ(WordAt(calls[c.call][1], c.offset), c.value) << calls[c.call][0] << " +" << c.offset;
  EXPECT_GT(WordAt(calls[1][1], 108), 16u) << "the change carries a block";
  EXPECT_NE(calls[2][2].find("|Renamed"), std::string::npos) << calls[2][2];
}

// A load that cannot reach the utility returns 11 and shows one message box, where the other
// requests return 3. The text ends with the DLL name and a code that tells the two causes apart.
TEST_F(ProfileRequestTest, LoadWithoutTheUtilityShowsAWarning) {
  struct Row {
    const char* name;
    bool removeDll;
    const char* code;
  } rows[] = {{"no DLL", true, ")1[0x0000]"}, {"no export", false, ")4"}};
  for (const Row& row : rows) {
    PlatClearMessageBoxes();
    if (row.removeDll) RemoveUtility();
    // The DLL is present in this row, so the failure strikes the lookup of the export and the code
    // is 4.
    if (!row.removeDll) PlatFailCall("GetProcAddress", 127, 1, 0);
    std::vector<BYTE> load = Request(1, 1);
    EXPECT_EQ(Call(kProfileLoad, load), 11u) << row.name;
    PlatClearFailures();
    const auto boxes = PlatMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << row.name;
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].caption, kPrinter);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING));
    // For the second row the tail is " (VJKEW2PU.DLL)4". Only the end is compared, so the sentence
    // before it may change.
    const std::string tail = std::string(" (VJKEW2PU.DLL") + row.code;
    EXPECT_GE(boxes[0].text.size(), tail.size());
    EXPECT_EQ(boxes[0].text.substr(boxes[0].text.size() - tail.size()), tail) << boxes[0].text;
    // The next row needs the DLL to be there again.
    ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2PU.so", BuiltIn::kOutsideExtra));
  }
}

TEST_F(ProfileRequestTest, FactoryDefaultsKeepTheNamesAndMarkTheEntry) {
  SetSheetCopies(9);
  PCLDEVMODE dm = Sheet();
  // The status window is set to the opposite of its default, so the reset has to change it. With
  // the flag cleared below, a value of 1 afterwards can only come from the request.
  dm.statusWindow = static_cast<BYTE>(!context_->defaultDevmode->statusWindow);
  DevmodeToOptRecs(context_->optRecs, &dm, context_);
  context_->statusWindowChanged = 0;
  std::vector<BYTE> request = Request(0, 0);
  ASSERT_EQ(Call(kProfileFactoryDefaults, request), 0u);
  const PCLDEVMODE sheet = Sheet();
  EXPECT_EQ(sheet.dmPublic.dmCopies, context_->defaultDevmode->dmPublic.dmCopies);
  EXPECT_STREQ(sheet.driverNameA, "Torvane TL 2400 XL");
  // Kind 4 with id 1 is the factory entry, the same pair the enumeration offers; the other three
  // id words must be cleared.
  EXPECT_EQ(sheet.profileKind, 4u);
  EXPECT_EQ(sheet.profileId[0], 1u);
  EXPECT_EQ(sheet.profileId[1] | sheet.profileId[2] | sheet.profileId[3], 0u);
  EXPECT_EQ(context_->statusWindowChanged, 1);
}

TEST_F(ProfileRequestTest, InstalledDefaults) {
  // {1 {18 {1: 5}}}: five copies.
  const std::vector<BYTE> block = Hex("01000000 1c000000 12000000 14000000 01000000 0c000000 05000000");
  ASSERT_EQ(SetPrinterDataA(printer_, const_cast<LPSTR>("DCD_InstalledDocDefaults"), REG_BINARY, block.data(),
                            static_cast<DWORD>(block.size())),
            ERROR_SUCCESS);
  std::vector<BYTE> request = Request(0, 0);
  // A read that fails applies nothing and keeps the stored block.
  PlatFailCall("GetPrinterDataA", ERROR_NOT_ENOUGH_MEMORY, 1, 1);
  // A failed read gives the same result as a missing block. The size query afterwards shows that
  // the stored value is still there.
  EXPECT_EQ(Call(kProfileInstalledDefaults, request), 3u);
  PlatClearFailures();
  DWORD type = 0, needed = 0;
  GetPrinterDataA(printer_, const_cast<LPSTR>("DCD_InstalledDocDefaults"), &type, nullptr, 0, &needed);
  EXPECT_EQ(needed, block.size());
  EXPECT_NE(Sheet().dmPublic.dmCopies, 5);

  // The same request succeeds once the failure is gone.
  EXPECT_EQ(Call(kProfileInstalledDefaults, request), 0u);
  EXPECT_EQ(Sheet().dmPublic.dmCopies, 5);
  EXPECT_EQ(Sheet().profileKind, 4u);
  // Id 2 of kind 4 marks the installed defaults, next to id 1 for the factory defaults.
  EXPECT_EQ(Sheet().profileId[0], 2u);
}

// The flags select by bit: 1 and 2 are the kinds of saved profiles and 4 the built-in entries,
// which come first. Ids run across the kinds, so the second save gets id 2 although it is the
// first of kind 2, and it appears as 202.
TEST_F(ProfileRequestTest, EnumerationOffersTheBuiltInEntriesAndTheSavedProfiles) {
  std::vector<BYTE> save = Request(1, 0, "Mine");
  ASSERT_EQ(Call(kProfileSave, save), 0u);
  std::vector<BYTE> other = Request(2, 0, "Other kind");
  ASSERT_EQ(Call(kProfileSave, other), 0u);
  const std::vector<BYTE> block = Hex("01000000 1c000000 12000000 14000000 01000000 0c000000 05000000");
  struct Row {
    const char* name;
    bool installed;
    DWORD flags, id;
    DWORD result;
    std::vector<DWORD> ids;  // kind * 100 + id word, in order
  } rows[] = {
      {"flags 4, id 1: factory only", true, 4, 1, 0, {401}},
      {"flags 4, id 2: installed only", true, 4, 2, 0, {402}},
      {"flags 4, no id, no installed block: factory only", false, 4, 0, 0, {401}},
      {"flags 4, no id: both", true, 4, 0, 0, {401, 402}},
      {"flags 1: saved profiles of kind bit 0", true, 1, 0, 0, {101}},
      {"flags 2: of kind bit 1", true, 2, 0, 0, {202}},
      {"flags 7: all", true, 7, 0, 0, {401, 402, 101, 202}},
      {"flags 1 with an id: that one", true, 1, 1, 0, {101}},
      {"flags 1 with an unknown id", true, 1, 5, 2, {}},
      {"nothing asked", true, 0, 0, 3, {}},
  };
  for (const Row& row : rows) {
    // Each row sets or deletes the installed block itself, so the rows do not depend on their
    // order.
    if (row.installed) {
      SetPrinterDataA(printer_, const_cast<LPSTR>("DCD_InstalledDocDefaults"), REG_BINARY, block.data(),
                      static_cast<DWORD>(block.size()));
    } else {
      DeletePrinterDataA(printer_, const_cast<LPSTR>("DCD_InstalledDocDefaults"));
    }
    std::vector<Offered> offered;
    const std::vector<BYTE> callback = CallbackRecord(&offered);
    std::vector<BYTE> request = Request(row.flags, row.id);
    EXPECT_EQ(Call(kProfileEnumerate, request, callback.data()), row.result) << row.name;
    std::vector<DWORD> ids;
    // Kind 4 with id 2 gives 402, so one number checks both parts and the order of the entries.
    for (const Offered& o : offered) ids.push_back(o.kind * 100 + o.id);
    EXPECT_EQ(ids, row.ids) << row.name;
    for (const Offered& o : offered) {
      // Built-in names come from the dialog DLL or a fallback, so they just have to be present;
      // saved ones must be those given above.
      if (o.kind == 4) {
        EXPECT_FALSE(o.name.empty()) << row.name;
      } else {
        EXPECT_EQ(o.name, o.id == 1 ? "Mine" : "Other kind") << row.name;
      }
    }
  }
}

TEST_F(ProfileRequestTest, ABuiltInNameFallsBackWhenItsStringIsMissing) {
  std::vector<Offered> offered;
  const BYTE none[16] = {};
  EXPECT_EQ(EnumPclProfiles(kPrinter, 4, none, 0, Collect, &offered, 0xFFFF, printer_), 0u);
  ASSERT_EQ(offered.size(), 1u);
  // Dialog-DLL choice 0xFFFF names no dialog DLL that answers strings here,
  // or the DLL's string is the same text: either way the entry has a name.
  EXPECT_FALSE(offered[0].name.empty());
  // The new folder has no dialog DLL in it. It is kept in folder_ so that TearDown removes it.
  RemoveFolder(folder_);
  folder_ = MakeDriverFolder();
  offered.clear();
  EXPECT_EQ(EnumPclProfiles(kPrinter, 4, nullptr, 0, Collect, &offered, 0, printer_), 0u);
  ASSERT_EQ(offered.size(), 1u);
  // The leading blank belongs to the text.
  EXPECT_EQ(offered[0].name, " Factory Defaults") << "no dialog DLL: the built-in text";
}

// A long-edge profile needs bit 1 of the duplex unit and a short-edge one bit 0. With unit 0x1 a
// saved DMDUP_VERTICAL loads as simplex, while DMDUP_HORIZONTAL stays. A model with
// MODEL_FINISH_DUPLEX_A keeps the mode even with unit 0.
TEST_F(ProfileRequestTest, ALoadedDuplexModeThePrinterCannotPrintBecomesSimplex) {
  struct Row {
    const char* name;
    SHORT saved;
    BYTE duplexUnit;
    WORD finishCaps;
    SHORT loaded;
  } rows[] = {
      {"long edge without bit 1", DMDUP_VERTICAL, 0x1, 0, DMDUP_SIMPLEX},
      {"long edge with bit 1", DMDUP_VERTICAL, 0x2, 0, DMDUP_VERTICAL},
      {"short edge with bit 0", DMDUP_HORIZONTAL, 0x1, 0, DMDUP_HORIZONTAL},
      {"short edge without bit 0", DMDUP_HORIZONTAL, 0x2, 0, DMDUP_SIMPLEX},
      {"a model that decides duplex itself", DMDUP_VERTICAL, 0x0, MODEL_FINISH_DUPLEX_A, DMDUP_VERTICAL},
  };
  PCLDEVMODE* working = context_->workingDevmode;
  // The copy lets each row start from the same working DEVMODE, since the loop changes its unit
  // and finish bits.
  const PCLDEVMODE original = *working;
  for (const Row& row : rows) {
    *working = original;
    // Both bits are set while saving, so either mode fits the printer; the unit is cut down only
    // afterwards.
    working->duplexUnit = 3;
    PCLDEVMODE dm = Sheet();
    dm.duplexUnit = 3;
    dm.dmPublic.dmDuplex = row.saved;
    DevmodeToOptRecs(context_->optRecs, &dm, context_);
    std::vector<BYTE> save = Request(1, 0, "Duplex");
    ASSERT_EQ(Call(kProfileSave, save), 0u) << row.name;
    // Profiles pile up over the rows, so the id is taken from the reply and not assumed to be 1.
    const DWORD id = Get32Le(save.data() + 12);
    // The installed duplex unit reaches the work copy through its option
    // record (type 23), the printer-scope record a refresh leaves alone.
    LPBYTE unit = FindRec(context_->optRecs, 23);
    ASSERT_NE(unit, nullptr);
    Put16Le(unit + kOptValue, row.duplexUnit);
    working->duplexUnit = row.duplexUnit;
    // Both duplex bits are cleared before the row's own value is added, so the row alone decides
    // them and the other finish bits stay.
    working->modelRecord.finishCaps = static_cast<WORD>((original.modelRecord.finishCaps &
                                                         ~(MODEL_FINISH_DUPLEX_A | MODEL_FINISH_DUPLEX_B)) |
                                                        row.finishCaps);
    // The sheet goes to simplex before the load, so a duplex mode found afterwards must come from
    // the profile.
    PCLDEVMODE simplex = Sheet();
    simplex.dmPublic.dmDuplex = DMDUP_SIMPLEX;
    DevmodeToOptRecs(context_->optRecs, &simplex, context_);
    std::vector<BYTE> load = Request(1, id);
    ASSERT_EQ(Call(kProfileLoad, load), 0u) << row.name;
    EXPECT_EQ(Sheet().dmPublic.dmDuplex, row.loaded) << row.name;
  }
  *working = original;
}

// The printer's name is read while another process holds the spooler's
// mutex: the wait times out, the size query still asks for a buffer and the
// request goes on.
TEST_F(ProfileRequestTest, APrinterInformationMutexHeldElsewhereDelaysButDoesNotFail) {
  const char16_t* name = u"Global\\TvrGetPrinterMutex_2";
  HANDLE keeper = CreateMutexW(nullptr, FALSE, name);
  ASSERT_NE(keeper, nullptr);
  ASSERT_TRUE(PlatHoldMutex(name));
  DWORD needed = 0;
  // A null buffer of size 0 asks for the size. The error must be the one for a short buffer, not
  // one about the wait, or callers would not go on to allocate.
  EXPECT_FALSE(TvrGetPrinterA(printer_, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_GT(needed, 0u);
  SetSheetCopies(4);
  std::vector<BYTE> save = Request(1, 0, "Busy spooler");
  // The mutex is still held here, so the save has to work through the same wait.
  EXPECT_EQ(Call(kProfileSave, save), 0u);
  EXPECT_EQ(Get32Le(save.data() + 12), 1u);
  // The hold ends before the last handle is closed, so that later tests do not wait for it.
  PlatDropMutex(name, FALSE);
  CloseHandle(keeper);
}

}  // namespace
