// CallBackAccess request by request over an installed printer's sheet
// context: each row makes a request record at its documented byte positions,
// runs the request and checks the result word, the answer, the record and
// what reached the printer's stores (filled and read through the store
// functions or as raw printer data), write failures among them.
#include "pclui/sheets/callback.h"

#include <functional>
#include <string>
#include <vector>

#include "pclui/model/dcd/pclprofile.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/store/reclistname.h"
#include "tests/pclui_sheets/sheetsrig.h"

namespace {

// Makes PrinterValue public, because the rows below are given a plain CallbackTest pointer and
// have to call it through that.
class CallbackTest : public SheetsTest {
 public:
  using SheetsTest::PrinterValue;
};

// A request record of `size` zero bytes with the given pieces written in.
struct Req {
  std::vector<BYTE> bytes;
  // The zero filling matters: it ends the texts written by Text and gives the fields a row leaves
  // out a known value.
  explicit Req(size_t size) : bytes(size, 0) {}
  // Writes the low byte first, as the request records are laid out. No position is checked, so the
  // record must be made large enough for its last piece. Returning the record lets a row chain its
  // pieces.
  Req& Word(size_t at, WORD value) {
    bytes[at] = static_cast<BYTE>(value);
    bytes[at + 1] = static_cast<BYTE>(value >> 8);
    return *this;
  }
  Req& Dword(size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
    return *this;
  }
  // Copies the characters without the terminating zero, which the zeroed record supplies. Writing
  // a shorter text over a longer one would leave the old tail standing.
  Req& Text(size_t at, const char* text) {
    for (size_t i = 0; text[i] != 0; ++i) bytes[at + i] = static_cast<BYTE>(text[i]);
    return *this;
  }
  // Pointers are stored in their native size. The records place them four bytes apart, so these
  // tests rely on a 32-bit build.
  Req& Pointer(size_t at, const void* pointer) {
    std::memcpy(bytes.data() + at, &pointer, sizeof pointer);
    return *this;
  }
  BYTE* data() { return bytes.data(); }
  // Reads up to the first zero byte, so a field that has not been filled comes back as an empty
  // text.
  std::string TextAt(size_t at) const { return reinterpret_cast<const char*>(bytes.data() + at); }
};

// A 60-byte LOGFONTA: height -40, face "Arial" at 28.
std::vector<BYTE> Font() {
  // The height is a 32-bit little-endian number: D8 FF FF FF is 0xFFFFFFD8, which is -40. The face
  // name ends at the zero that follows its five letters.
  std::vector<BYTE> font(60, 0);
  font[0] = 0xD8;
  font[1] = font[2] = font[3] = 0xFF;
  std::memcpy(font.data() + 28, "Arial", 5);
  return font;
}

// A WATERMARKINFO at its byte positions.
Req WatermarkInfo(WORD id, const char* name, const char* text) {
  // The fields fill the 204 bytes without a gap: size at 0, id at 2, name at 4 and text at 68 with
  // 64 bytes apiece, the 60-byte font at 132, the colour at 192 and four words from 196 on. The
  // size word has to be right, as the request refuses a record of another size.
  Req r(204);
  r.Word(0, 204).Word(2, id).Text(4, name).Text(68, text);
  const std::vector<BYTE> font = Font();
  std::memcpy(r.data() + 132, font.data(), font.size());
  r.Dword(192, 0x00112233).Word(196, 80).Word(198, 5).Word(200, 6).Word(202, 1);
  return r;
}

// Fills the store directly, without a request, for the rows that need a list to begin with. Id 0
// asks for a new record.
void AddWatermark(const char* printer, const char* name, const char* text) {
  const std::vector<BYTE> font = Font();
  const WORD values[4] = {80, 5, 6, 1};
  ASSERT_TRUE(UpdateWatermark(printer, 0, name, text, font.data(), 0x00112233, values));
}

// A user paper record: id, name, paper 1, flags 0, width 10200, length
// 13200, margins of 0x11.
Req UserPaper(WORD id, const char* name) {
  // Id 0 asks the store for a new paper; the name has 64 bytes, from 2 to 65. The sizes are in
  // 1/1200 inch, so 10200 by 13200 is 8.5 by 11 inches.
  Req r(106);
  r.Word(0, id).Text(2, name).Word(66, 1).Word(68, 0).Word(70, 10200).Word(72, 13200);
  // The margins fill the record from byte 74 to its end at 105, which lets a row check the very
  // last byte to see that nothing was cut off.
  for (size_t i = 74; i < 106; ++i) r.bytes[i] = 0x11;
  return r;
}

// Collects ids up to the closing zero word. A null block gives an empty list, so a row can compare
// without testing the pointer first.
std::vector<WORD> Words(const WORD* block) {
  std::vector<WORD> out;
  for (const WORD* w = block; w != nullptr && *w != 0; ++w) out.push_back(*w);
  return out;
}

// The names stand one after another, each with its own zero, and an empty name closes the block.
// The step is therefore the length plus one.
std::vector<std::string> Names(const char* block) {
  std::vector<std::string> out;
  for (const char* n = block; n != nullptr && *n != 0; n += std::strlen(n) + 1) out.push_back(n);
  return out;
}

// The enumerations hand out pointers to global memory that the caller owns. The handle is found
// again from the pointer and unlocked before it is freed.
void FreeBlock(void* block) {
  if (block == nullptr) return;
  HGLOBAL handle = GlobalHandle(block);
  GlobalUnlock(handle);
  GlobalFree(handle);
}

// One case of the table: the name appears in the trace of a failure, and run gets the test and a
// sheet context opened for that row.
struct Row {
  const char* name;
  std::function<void(CallbackTest*, PCLUIDATA*)> run;
};

// Counts the entries an enumeration offers, by {kind at 8, id word at 12}.
LONG WINAPI CollectEntry(LPVOID data, LPBYTE entry) {
  // Packs both numbers into one so that a row can compare a plain list: kind 4 with id 1 becomes 4
  // * 100 + 1 = 401.
  static_cast<std::vector<DWORD>*>(data)->push_back(DwordAt(entry, 8) * 100 + DwordAt(entry, 12));
  return 0;
}

TEST_F(CallbackTest, EveryRequestOverTheStores) {
  const Row rows[] = {
      {"0 macros: ids then kinds in one block, names in another",
       [](CallbackTest*, PCLUIDATA* c) {
         const WORD kind = 5;
         ASSERT_NE(AddMacroRecord(c->printerNameA, 7, "Letterhead", nullptr, &kind), 0);
         WORD* both = nullptr;
         char* names = nullptr;
         Req r(8);
         r.Pointer(0, &both).Pointer(4, &names);
         // The result word starts at a value the request does not answer with, so a word left
         // untouched is noticed.
         WORD word = 99;
         EXPECT_EQ(CallBackAccess(c, CBA_ENUM_MACROS, r.data(), &word), 0u);
         EXPECT_EQ(word, 1);
         ASSERT_NE(both, nullptr);
         // With one macro the block reads 7, 0, 5, 0: the ids with their closing zero, then the
         // kinds with theirs. The kinds start behind the ids' zero and have no block of their own,
         // which is why two FreeBlock calls are enough for three lists.
         EXPECT_EQ(both[0], 7);
         EXPECT_EQ(both[1], 0);
         EXPECT_EQ(both[2], 5);
         EXPECT_EQ(both[3], 0);
         EXPECT_EQ(Names(names), std::vector<std::string>{"Letterhead"});
         FreeBlock(both);
         FreeBlock(names);
       }},
      {"1-3 named list: put, get, clear",
       [](CallbackTest*, PCLUIDATA* c) {
         Req r(126);
         // The record of the named lists holds the list's name at 0, the id at 60 and the entry's
         // text at 62, 126 bytes in all.
         r.Text(0, "PType").Word(60, 3).Text(62, "Glossy");
         WORD word = 99;
         CallBackAccess(c, CBA_PUT_NAME, r.data(), &word);
         EXPECT_EQ(word, 0);
         // A fresh record without the text, so that "Glossy" can only have come from the store.
         Req get(126);
         get.Text(0, "PType").Word(60, 3);
         CallBackAccess(c, CBA_GET_NAME, get.data(), &word);
         // For the get, the word tells whether the id was found: 1 here, and 0 after the list has
         // been cleared.
         EXPECT_EQ(word, 1);
         EXPECT_EQ(get.TextAt(62), "Glossy");
         CallBackAccess(c, CBA_CLEAR_NAMELIST, r.data(), &word);
         Req again(126);
         again.Text(0, "PType").Word(60, 3);
         CallBackAccess(c, CBA_GET_NAME, again.data(), &word);
         EXPECT_EQ(word, 0);
       }},
      {"2 named list with the write refused stores nothing",
       [](CallbackTest*, PCLUIDATA* c) {
         Req r(126);
         r.Text(0, "PType").Word(60, 3).Text(62, "Glossy");
         // The count of -1 keeps the writes failing until PlatClearFailures, however many the
         // request tries.
         PlatFailCall("SetPrinterDataA", ERROR_ACCESS_DENIED, -1, 0);
         WORD word = 99;
         CallBackAccess(c, CBA_PUT_NAME, r.data(), &word);
         PlatClearFailures();
         // The put answers 0 on success too, so the word cannot show the failure; the lookup in
         // the store has to.
         EXPECT_EQ(word, 0);
         char name[64] = {};
         EXPECT_FALSE(RECLIST_GetNameById(c->printerNameA, "PType", 3, reinterpret_cast<BYTE*>(name), 64, FALSE));
       }},
      {"4-7 user papers: set, get, enumerate, delete",
       [](CallbackTest*, PCLUIDATA* c) {
         Req set = UserPaper(0, "Card");
         WORD word = 99;
         CallBackAccess(c, CBA_SET_USERPAPER, set.data(), &word);
         const WORD id = GetUserPaperIdByName(c->printerNameA, "Card");
         // The first user paper gets id 512. The listing rows further down use the same number to
         // tell user papers from standard ones.
         ASSERT_EQ(id, 512);
         Req get(106);
         get.Word(0, id);
         CallBackAccess(c, CBA_GET_USERPAPER, get.data(), &word);
         EXPECT_EQ(word, 1);
         EXPECT_EQ(get.TextAt(2), "Card");
         EXPECT_EQ(WordAt(get.data(), 70), 10200);
         EXPECT_EQ(WordAt(get.data(), 72), 13200);
         EXPECT_EQ(get.bytes[105], 0x11);
         WORD* ids = nullptr;
         char* names = nullptr;
         // The enumeration record holds nothing but two addresses, into which the request writes
         // the blocks of ids and of names. The word receives the count.
         Req en(8);
         en.Pointer(0, &ids).Pointer(4, &names);
         CallBackAccess(c, CBA_ENUM_USERPAPERS, en.data(), &word);
         EXPECT_EQ(word, 1);
         EXPECT_EQ(Words(ids), std::vector<WORD>{512});
         EXPECT_EQ(Names(names), std::vector<std::string>{"Card"});
         FreeBlock(ids);
         FreeBlock(names);
         Req del(2);
         del.Word(0, id);
         CallBackAccess(c, CBA_DEL_USERPAPER, del.data(), &word);
         EXPECT_EQ(GetUserPaperIdByName(c->printerNameA, "Card"), 0);
       }},
      {"6 user paper with the write refused stores nothing",
       [](CallbackTest*, PCLUIDATA* c) {
         Req set = UserPaper(0, "Card");
         // The result pointer is null in this row, so the request must also do without one while
         // its write fails.
         PlatFailCall("SetPrinterDataA", ERROR_ACCESS_DENIED, -1, 0);
         CallBackAccess(c, CBA_SET_USERPAPER, set.data(), nullptr);
         PlatClearFailures();
         EXPECT_EQ(GetUserPaperIdByName(c->printerNameA, "Card"), 0);
       }},
      {"8-11 associated forms: set, get, enumerate, delete",
       [](CallbackTest*, PCLUIDATA* c) {
         // The form record is 334 bytes long and starts like a user paper, with the id at 0 and
         // the name at 2. Its first id is 640, in a range of its own above the user papers' 512.
         Req set(334);
         set.Word(0, 0).Text(2, "Invoice").Word(66, 9).Word(68, 0).Text(70, "Logo").Word(134, 1);
         WORD word = 99;
         CallBackAccess(c, CBA_SET_ASSOCFORM, set.data(), &word);
         const WORD id = GetAssocFormIdByName(c->printerNameA, "Invoice");
         ASSERT_EQ(id, 640);
         Req get(334);
         get.Word(0, id);
         CallBackAccess(c, CBA_GET_ASSOCFORM, get.data(), &word);
         EXPECT_EQ(get.TextAt(2), "Invoice");
         EXPECT_EQ(WordAt(get.data(), 66), 9);
         EXPECT_EQ(get.TextAt(70), "Logo");
         EXPECT_EQ(WordAt(get.data(), 134), 1);
         WORD* ids = nullptr;
         char* names = nullptr;
         Req en(8);
         en.Pointer(0, &ids).Pointer(4, &names);
         CallBackAccess(c, CBA_ENUM_ASSOCFORMS, en.data(), &word);
         EXPECT_EQ(word, 1);
         EXPECT_EQ(Words(ids), std::vector<WORD>{640});
         EXPECT_EQ(Names(names), std::vector<std::string>{"Invoice"});
         FreeBlock(ids);
         FreeBlock(names);
         Req del(2);
         del.Word(0, id);
         CallBackAccess(c, CBA_DEL_ASSOCFORM, del.data(), &word);
         EXPECT_EQ(GetAssocFormIdByName(c->printerNameA, "Invoice"), 0);
       }},
      {"12 printable forms: a count and blocks that end",
       [](CallbackTest*, PCLUIDATA* c) {
         WORD* ids = nullptr;
         char* names = nullptr;
         Req en(8);
         en.Pointer(0, &ids).Pointer(4, &names);
         // How many printable forms there are is not fixed here. The row checks that the count
         // agrees with both blocks, starting from a word that no real count would leave standing.
         WORD word = 0xFFFF;
         CallBackAccess(c, CBA_ENUM_PRINTABLEFORMS, en.data(), &word);
         EXPECT_EQ(Words(ids).size(), word);
         EXPECT_EQ(Names(names).size(), word);
         // The ids start at 896, clear of the user papers at 512 and the associated forms at 640.
         for (WORD id : Words(ids)) EXPECT_GE(id, 896);
         FreeBlock(ids);
         FreeBlock(names);
       }},
      {"13-16, 21 watermark list through its handle: open, read, delete, next, close",
       [](CallbackTest*, PCLUIDATA* c) {
         AddWatermark(c->printerNameA, "Draft", "DRAFT");
         HRECLIST list = nullptr;
         // This request writes a whole handle through the result pointer, although its type
         // promises a word. The second half of the area is a guard that must keep its pattern.
         DWORD room[2] = {0xAAAAAAAA, 0xBBBBBBBB};
         CallBackAccess(c, CBA_OPEN_WATERMARKS, nullptr, reinterpret_cast<LPWORD>(room));
         std::memcpy(&list, room, sizeof list);
         ASSERT_NE(list, nullptr);
         EXPECT_EQ(room[1], 0xBBBBBBBBu);
         const BYTE* id = nullptr;
         const char* name = nullptr;
         const char* text = nullptr;
         const BYTE* font = nullptr;
         const BYTE* colour = nullptr;
         const BYTE* values[4] = {};
         // The read record starts with the list's handle, followed by the addresses of the
         // pointers to be filled in: id, name, text, font and colour, then an array for the four
         // values.
         Req read(34);
         read.Pointer(0, list).Pointer(4, &id).Pointer(8, &name).Pointer(12, &text).Pointer(16, &font)
             .Pointer(20, &colour).Pointer(24, values);
         CallBackAccess(c, CBA_READ_WATERMARK, read.data(), nullptr);
         // The texts are compared before the delete, while the record they belong to still exists.
         ASSERT_NE(name, nullptr);
         EXPECT_STREQ(name, "Draft");
         EXPECT_STREQ(text, "DRAFT");
         ASSERT_NE(colour, nullptr);
         EXPECT_EQ(DwordAt(colour, 0), 0x00112233u);
         Req handle(4);
         handle.Pointer(0, list);
         CallBackAccess(c, CBA_DELETE_RECORD, handle.data(), nullptr);
         WORD word = 99;
         // After the delete no record is left in the list, so moving on answers 0.
         CallBackAccess(c, CBA_NEXT_RECORD, handle.data(), &word);
         EXPECT_EQ(word, 0);
         CallBackAccess(c, CBA_CLOSE_LIST, handle.data(), nullptr);
         // The store is read again after the list is closed, to see that the deletion reached it.
         EXPECT_EQ(EnumWatermarks(c->printerNameA, nullptr, nullptr), 0);
       }},
      {"13 without room for the handle opens nothing",
       [](CallbackTest*, PCLUIDATA* c) {
         // With neither a record nor a place for the handle, the request still answers 0 and must
         // not follow the null pointer.
         EXPECT_EQ(CallBackAccess(c, CBA_OPEN_WATERMARKS, nullptr, nullptr), 0u);
       }},
      {"15 without a result pointer still advances",
       [](CallbackTest*, PCLUIDATA* c) {
         AddWatermark(c->printerNameA, "One", "1");
         AddWatermark(c->printerNameA, "Two", "2");
         // Opened through the store function, the handle stands on the first record, "One". If the
         // request skipped the step for want of a result pointer, the name read below would still
         // be that one.
         HRECLIST list = OpenWatermarkList(c->printerNameA);
         ASSERT_NE(list, nullptr);
         Req handle(4);
         handle.Pointer(0, list);
         CallBackAccess(c, CBA_NEXT_RECORD, handle.data(), nullptr);
         LPCSTR name = nullptr;
         ASSERT_TRUE(GetWatermarkItems(list, nullptr, &name, nullptr, nullptr, nullptr, nullptr));
         EXPECT_STREQ(name, "Two");
         CloseRecordList(list);
       }},
      {"17-20 watermarks: set by record, find by name, get by id, enumerate",
       [](CallbackTest*, PCLUIDATA* c) {
         // Id 0 makes a new watermark. Its id is not assumed but asked for by name, and the later
         // steps use that answer.
         Req set = WatermarkInfo(0, "Secret", "SECRET");
         WORD word = 99;
         CallBackAccess(c, CBA_SET_WATERMARK, set.data(), &word);
         Req name(64);
         name.Text(0, "Secret");
         CallBackAccess(c, CBA_FIND_WATERMARK, name.data(), &word);
         const WORD id = word;
         ASSERT_NE(id, 0);
         Req get(204);
         // The get needs the size word and the id filled in beforehand; the rest of the record is
         // the request's to fill.
         get.Word(0, 204).Word(2, id);
         CallBackAccess(c, CBA_GET_WATERMARK, get.data(), &word);
         EXPECT_EQ(word, 1);
         EXPECT_EQ(get.TextAt(4), "");  // the name is not returned
         EXPECT_EQ(get.TextAt(68), "SECRET");
         EXPECT_EQ(get.TextAt(132 + 28), "Arial");
         EXPECT_EQ(DwordAt(get.data(), 192), 0x00112233u);
         EXPECT_EQ(WordAt(get.data(), 196), 80);
         EXPECT_EQ(WordAt(get.data(), 202), 1);
         WORD* ids = nullptr;
         char* names = nullptr;
         Req en(8);
         en.Pointer(0, &ids).Pointer(4, &names);
         CallBackAccess(c, CBA_ENUM_WATERMARKS, en.data(), &word);
         EXPECT_EQ(word, 1);
         EXPECT_EQ(Words(ids), std::vector<WORD>{id});
         EXPECT_EQ(Names(names), std::vector<std::string>{"Secret"});
         FreeBlock(ids);
         FreeBlock(names);
       }},
      {"18 watermark record of another size stores nothing",
       [](CallbackTest*, PCLUIDATA* c) {
         Req set = WatermarkInfo(0, "Secret", "SECRET");
         // The buffer keeps its 204 bytes and only the size word says 200, so the refusal rests on
         // that word.
         set.Word(0, 200);
         CallBackAccess(c, CBA_SET_WATERMARK, set.data(), nullptr);
         EXPECT_EQ(GetWatermarkIdByName(c->printerNameA, "Secret"), 0);
       }},
      {"18 watermark with the write refused stores nothing",
       [](CallbackTest*, PCLUIDATA* c) {
         Req set = WatermarkInfo(0, "Secret", "SECRET");
         PlatFailCall("SetPrinterDataA", ERROR_ACCESS_DENIED, -1, 0);
         CallBackAccess(c, CBA_SET_WATERMARK, set.data(), nullptr);
         PlatClearFailures();
         EXPECT_EQ(GetWatermarkIdByName(c->printerNameA, "Secret"), 0);
       }},
      {"22 default source into the installed configuration",
       [](CallbackTest*, PCLUIDATA* c) {
         // This pointer looks into the live configuration, so the word is copied out before the
         // memset and read again through the same pointer afterwards.
         const auto* body = reinterpret_cast<BYTE*>(c->installedConfig);
         const WORD before = WordAt(body, kConfigDefaultSource);
         // Zeroing the whole configuration makes the request fetch the default source anew instead
         // of finding the old one in place.
         std::memset(c->installedConfig, 0, sizeof c->installedConfig);
         CallBackAccess(c, CBA_SYNC_DEFAULT_SOURCE, nullptr, nullptr);
         EXPECT_EQ(WordAt(body, kConfigDefaultSource), before);
       }},
      {"23 Letter described: size in 1/1200 inch at 70 and 72",
       [](CallbackTest*, PCLUIDATA* c) {
         // The description uses the same 106-byte layout as a user paper record, here with nothing
         // but the id 1 given.
         Req d(106);
         d.Word(0, 1);
         CallBackAccess(c, CBA_DESCRIBE_PAPER, d.data(), nullptr);
         EXPECT_EQ(WordAt(d.data(), 70), 10200);  // 8.5 inch
         EXPECT_EQ(WordAt(d.data(), 72), 13200);  // 11 inch
         EXPECT_GT(WordAt(d.data(), 74), 0);      // a printable width
       }},
      {"25 SWEnable: one byte and nothing else",
       [](CallbackTest* t, PCLUIDATA* c) {
         // The stored configuration is kept first, so that the row can prove that this request
         // leaves it alone, unlike CBA_APPLY, which writes both values.
         const std::vector<BYTE> config = t->PrinterValue("PrinterConfig");
         const BYTE one = 1;
         EXPECT_EQ(CallBackAccess(c, CBA_SET_SWENABLE, const_cast<BYTE*>(&one), nullptr), 0u);
         EXPECT_EQ(t->PrinterValue("SWEnable"), std::vector<BYTE>{1});
         EXPECT_EQ(t->PrinterValue("PrinterConfig"), config);
       }},
      {"25 SWEnable refused: the answer is the error",
       [](CallbackTest*, PCLUIDATA* c) {
         const BYTE one = 1;
         PlatFailCall("SetPrinterDataA", ERROR_ACCESS_DENIED, -1, 0);
         // Here the failed write comes back as the return value, whereas the store requests above
         // show it only by what is missing afterwards.
         EXPECT_EQ(CallBackAccess(c, CBA_SET_SWENABLE, const_cast<BYTE*>(&one), nullptr),
                   static_cast<DWORD>(ERROR_ACCESS_DENIED));
         PlatClearFailures();
       }},
      {"26 factory defaults through the profile service",
       [](CallbackTest*, PCLUIDATA* c) {
         // The profile requests share a 36-byte record with its size at 0 and the address of the
         // option records at 4.
         Req r(36);
         r.Word(0, 36).Pointer(4, c->optRecs);
         EXPECT_EQ(CallBackAccess(c, CBA_PROFILE_FACTORY, r.data(), nullptr), 0u);
       }},
      {"32 enumeration: the callback record comes as the result, the factory entry offered",
       [](CallbackTest*, PCLUIDATA* c) {
         std::vector<DWORD> offered;
         // The callback record carries the function at 4 and, at 8, the pointer that CollectEntry
         // receives as its data. It travels in the place of the result pointer, hence the cast in
         // the call.
         Req callback(12);
         PROFILEENUMPROC proc = CollectEntry;
         std::memcpy(callback.data() + 4, &proc, sizeof proc);
         callback.Pointer(8, &offered);
         Req r(36);
         r.Word(0, 36).Pointer(4, c->optRecs).Dword(8, 4).Dword(12, 1);
         EXPECT_EQ(CallBackAccess(c, CBA_PROFILE_ENUM, r.data(), reinterpret_cast<LPWORD>(callback.data())), 0u);
         // Exactly one entry is offered, kind 4 with id 1, the same two numbers that the request
         // record holds at 8 and 12.
         EXPECT_EQ(offered, std::vector<DWORD>{401});
       }},
      {"33 rename of a profile that does not exist fails",
       [](CallbackTest*, PCLUIDATA* c) {
         Req r(36);
         r.Word(0, 36).Pointer(4, c->optRecs).Dword(8, 1).Text(12, "nosuchprofile00");
         // The row requires an error but does not pin down which one.
         EXPECT_NE(CallBackAccess(c, CBA_PROFILE_RENAME, r.data(), nullptr), 0u);
       }},
      {"34 paper list: ids ascending, names after the slots, same count when only counted",
       [](CallbackTest*, PCLUIDATA* c) {
         // With no slots and no result area the request only counts. The record is both question
         // and answer: word 4 brings in the number of slots and takes back the number of papers.
         Req count(8);
         count.Word(0, 8).Word(2, 1).Word(4, 0);
         CallBackAccess(c, CBA_LIST_CAPABILITY, count.data(), nullptr);
         const WORD papers = WordAt(count.data(), 4);
         ASSERT_GT(papers, 0);
         Req list(8);
         list.Word(0, 8).Word(2, 1).Word(4, papers);
         // Each paper takes 66 bytes, 2 for its id and 64 for its name. All ids come first, so the
         // names start at 2 * papers.
         std::vector<BYTE> area(papers * 66, 0xEE);
         CallBackAccess(c, CBA_LIST_CAPABILITY, list.data(), reinterpret_cast<LPWORD>(area.data()));
         EXPECT_EQ(WordAt(list.data(), 4), papers);
         // Strictly ascending, so a paper listed twice would fail here as well.
         for (WORD k = 1; k < papers; ++k) EXPECT_LT(WordAt(area.data(), 2 * (k - 1)), WordAt(area.data(), 2 * k));
         EXPECT_EQ(WordAt(area.data(), 0), 1);  // Letter first
         // The last byte of the first name's 64-byte field must have turned from 0xEE to zero, so
         // the name is sure to end inside its field.
         EXPECT_EQ(area[2 * papers + 63], 0);
         EXPECT_NE(area[2 * papers], 0) << "a translated name";
       }},
      {"34 a result area with fewer slots than papers: only the slots are written",
       [](CallbackTest*, PCLUIDATA* c) {
         Req list(8);
         list.Word(0, 8).Word(2, 1).Word(4, 2);
         // Two slots take 2 * 66 = 132 bytes; the ten bytes behind them are the guard.
         std::vector<BYTE> area(2 * 66 + 10, 0xEE);
         CallBackAccess(c, CBA_LIST_CAPABILITY, list.data(), reinterpret_cast<LPWORD>(area.data()));
         // The count that comes back is the full number of papers, not the number written, so a
         // caller can tell that its area was too small.
         EXPECT_GT(WordAt(list.data(), 4), 2);
         for (size_t i = 2 * 66; i < area.size(); ++i) EXPECT_EQ(area[i], 0xEE);
       }},
      {"34 standard only: no user paper listed",
       [](CallbackTest*, PCLUIDATA* c) {
         Req set = UserPaper(0, "Card");
         CallBackAccess(c, CBA_SET_USERPAPER, set.data(), nullptr);
         Req all(8);
         all.Word(0, 8).Word(2, 1).Word(4, 200);
         std::vector<BYTE> area(200 * 66, 0);
         CallBackAccess(c, CBA_LIST_CAPABILITY, all.data(), reinterpret_cast<LPWORD>(area.data()));
         bool userPaper = false;
         // First shows that paper 512 is listed when nothing is left out. Without this step, the
         // second half would also pass if the paper had not been stored at all.
         for (WORD k = 0; k < WordAt(all.data(), 4); ++k) userPaper |= WordAt(area.data(), 2 * k) == 512;
         EXPECT_TRUE(userPaper);
         Req list(8);
         // The 1 at position 6 asks for the standard papers alone, whose ids lie below 512.
         list.Word(0, 8).Word(2, 1).Word(4, 200).Word(6, 1);
         CallBackAccess(c, CBA_LIST_CAPABILITY, list.data(), reinterpret_cast<LPWORD>(area.data()));
         const WORD papers = WordAt(list.data(), 4);
         for (WORD k = 0; k < papers; ++k) EXPECT_LT(WordAt(area.data(), 2 * k), 512);
       }},
      {"35 form name and source of Letter",
       [](CallbackTest*, PCLUIDATA* c) {
         Req id(2);
         id.Word(0, 1);
         // The answer is a whole paper record written through the result pointer, so the caller
         // has to provide that much room and not just a word.
         USERPAPERREC out{};
         CallBackAccess(c, CBA_FORM_NAME_SOURCE, id.data(), reinterpret_cast<LPWORD>(&out));
         EXPECT_EQ(out.width, 10200);
         EXPECT_EQ(out.length, 13200);
       }},
      {"36 working DEVMODE: the size alone, then a copy with the current records",
       [](CallbackTest*, PCLUIDATA* c) {
         WORD word = 0;
         // Without a buffer the request gives the size in the word, so a caller can ask first and
         // then allocate.
         CallBackAccess(c, CBA_GET_DEVMODE, nullptr, &word);
         EXPECT_EQ(word, 1256);
         BYTE* copies = FindRec(c->optRecs, 3);
         ASSERT_NE(copies, nullptr);
         // Sets the number of copies to 7 in the option records, low byte first, without touching
         // the working DEVMODE.
         copies[6] = 7;
         copies[7] = 0;
         std::vector<BYTE> buffer(1256, 0xEE);
         CallBackAccess(c, CBA_GET_DEVMODE, buffer.data(), &word);
         EXPECT_EQ(word, 1256);
         // The buffer has the 7 from the records while the working DEVMODE still says 1: the
         // current settings are put into the copy that is handed out.
         EXPECT_EQ(WordAt(buffer.data(), 86), 7);                      // dmCopies
         EXPECT_EQ(DwordAt(buffer.data(), 220), 0xBC97A4E2u);          // signature
         EXPECT_EQ(c->workingDevmode->dmPublic.dmCopies, 1);           // the working record kept
       }},
      {"37 and above: nothing, the word 0",
       [](CallbackTest*, PCLUIDATA* c) {
         // 37 is the first number past the known requests. The word is set to 0, so a caller that
         // ignores the return value does not read a stale answer.
         WORD word = 99;
         EXPECT_EQ(CallBackAccess(c, 37, nullptr, &word), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
         EXPECT_EQ(word, 0);
       }},
      {"a context whose self pointers are broken: nothing",
       [](CallbackTest*, PCLUIDATA* c) {
         const BYTE one = 1;
         // One damaged self pointer is enough for the context to be refused, even for a request
         // that needs nothing else from it.
         c->selfEnd = nullptr;
         WORD word = 99;
         EXPECT_EQ(CallBackAccess(c, CBA_SET_SWENABLE, const_cast<BYTE*>(&one), &word),
                   static_cast<DWORD>(ERROR_INVALID_PARAMETER));
         // Put back before the checks, so that the context is whole again for its later use and
         // clean-up.
         c->selfEnd = c;
         EXPECT_EQ(word, 0);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row counts on a fresh start from OpenSheet: the row for request 15 leaves two
    // watermarks behind, and the row for 17-20 expects to find just its own.
    PCLUIDATA* context = OpenSheet(1);
    ASSERT_NE(context, nullptr) << row.name;
    // A failed ASSERT inside a row leaves only its lambda, so the remaining rows still run.
    row.run(this, context);
  }
}

// The commit: "PrinterConfig" = {1, 0, the body at +88} and "SWEnable" from
// the record of type 86, then OK to compstui with the sheet handle plus 1.
struct ApplyRow {
  // The flags describe what is broken before the apply, the last three fields what it must then
  // answer and have stored. A null failApi lets the writes through.
  const char* name;
  bool noModel;
  bool dropStatusRecord;
  const char* failApi;
  DWORD answer;
  bool configStored;
  bool statusStored;
};

TEST_F(CallbackTest, ApplyWritesAndReportsWhatTheWritesDid) {
  // The two values are independent: a missing status record drops SWEnable but not the
  // configuration, and this is no error. Without a model neither is written and the answer is
  // still 0. Only a refused write changes the answer.
  const ApplyRow rows[] = {
      {"both written", false, false, nullptr, 0, true, true},
      {"no status record: only the configuration", false, true, nullptr, 0, true, false},
      {"no model: nothing written, OK still reported", true, false, nullptr, 0, false, false},
      {"writes refused: the error answered, OK still reported", false, false, "SetPrinterDataA", ERROR_ACCESS_DENIED,
       false, false},
  };
  for (const ApplyRow& row : rows) {
    SCOPED_TRACE(row.name);
    PCLUIDATA* c = OpenSheet(1);
    ASSERT_NE(c, nullptr);
    // Forgets the calls made while the sheet was opened, so that the count of one below belongs to
    // the apply.
    calls_.clear();
    // Both values are removed first, so finding one empty afterwards means that this apply did not
    // write it.
    DeletePrinterDataA(printer_, "PrinterConfig");
    DeletePrinterDataA(printer_, "SWEnable");
    // Gives the seven DWORDs different bytes, 01010101 up to 07070707, so that a shifted or
    // swapped one shows in the comparison.
    for (int i = 0; i < 7; ++i) c->installedConfig[i] = 0x01010101u * static_cast<DWORD>(i + 1);
    if (row.noModel) c->modelIndex = kNoModelIndex;
    // The record is looked up before it may be dropped, because the lookup has to succeed in all
    // four rows.
    BYTE* status = FindRec(c->optRecs, 86);
    ASSERT_NE(status, nullptr);
    // This byte is the one expected to arrive as SWEnable.
    status[6] = 1;
    if (row.dropStatusRecord) c->slots[86] = nullptr;
    if (row.failApi != nullptr) PlatFailCall(row.failApi, ERROR_ACCESS_DENIED, -1, 0);
    EXPECT_EQ(CallBackAccess(c, CBA_APPLY, nullptr, nullptr), row.answer);
    PlatClearFailures();
    if (row.configStored) {
      // 32 bytes are the 4-byte head, the words 1 and 0, followed by the seven DWORDs of 28 bytes.
      EXPECT_EQ(ToHex(PrinterValue("PrinterConfig").data(), 32),
                "01000000" "01010101" "02020202" "03030303" "04040404" "05050505" "06060606" "07070707");
    } else {
      EXPECT_TRUE(PrinterValue("PrinterConfig").empty());
    }
    EXPECT_EQ(PrinterValue("SWEnable"), row.statusStored ? std::vector<BYTE>{1} : std::vector<BYTE>{});
    // Exactly one report in every row, the failed one included: the sheet is told OK whatever
    // became of the writes, and the error goes to the caller alone.
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].sheet, reinterpret_cast<HANDLE>(0x5000));
    EXPECT_EQ(calls_[0].function, static_cast<UINT>(CPSFUNC_SET_RESULT));
    // The result is reported for the sheet handle plus one, 0x5000 + 1, while the call itself is
    // made with the plain handle.
    EXPECT_EQ(calls_[0].first, 0x5001);
    EXPECT_EQ(calls_[0].second, CPSUI_OK);
  }
}

}  // namespace
