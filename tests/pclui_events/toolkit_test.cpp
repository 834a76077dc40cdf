// The toolkit bridge: request lists against bytes worked out by hand (records
// of id, length = data + 5, data and a spare byte), the macro and font-file
// items, the answers' commands over the printer's lists as one table, and a
// whole round through the VJKEW2TE stand-in with its scripted answer.
#include "pclui/events/toolkit.h"

#include <cstring>

#include "eventstest.h"
#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/lists/lists.h"

namespace {

// Checks both directions of the toolkit exchange: the request lists built for it, and the answers
// it hands back, which edit the printer's macro and font-file lists. Bytes writes expected
// requests and made-up answers with the same few record helpers, while ListBytes copies a finished
// list out of memory for comparison. The fixture feeds answers in through Feedback and reads the
// lists back as strings, so an edit is judged by what is stored afterwards. The macro list is
// cleared before each test, as it is kept under the printer's name.
constexpr char kPrinterA[] = "Tvr Events";

// Records written at the list's offsets, independent of the builder.
struct Bytes {
  std::vector<BYTE> b;
  // The length counts the whole record: two bytes of id, two of length, the data and the spare
  // byte. Word(1, 11) has 2 data bytes, so its length is 7 and it becomes 01 00 07 00 0B 00 00,
  // low bytes first.
  Bytes& Rec(WORD id, const std::vector<BYTE>& data) {
    const WORD length = static_cast<WORD>(data.size() + 5);
    b.push_back(static_cast<BYTE>(id));
    b.push_back(static_cast<BYTE>(id >> 8));
    b.push_back(static_cast<BYTE>(length));
    b.push_back(static_cast<BYTE>(length >> 8));
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(0);
    return *this;
  }
  Bytes& Word(WORD id, WORD v) { return Rec(id, {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}); }
  Bytes& Text(WORD id, const char* s) {
    std::vector<BYTE> d(s, s + std::strlen(s) + 1);
    return Rec(id, d);
  }
  // Stores the low 32 bits of the pointer, so the record has 4 data bytes and length 9 whatever
  // the pointer size.
  Bytes& Address(WORD id, const void* p) {
    const uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
    return Rec(id, {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                    static_cast<BYTE>(v >> 24)});
  }
  // The closing record has id 0 and no data, but still its full frame: 00 00 05 00 00.
  Bytes& End() { return Rec(0, {}); }
};

// Copies record by record up to and including the closing one. A length below 5 also stops the
// walk, because a length of 0 would never move it forward.
std::vector<BYTE> ListBytes(const BYTE* list) {
  std::vector<BYTE> out;
  for (size_t at = 0;;) {
    const WORD id = static_cast<WORD>(list[at] | list[at + 1] << 8);
    const WORD length = static_cast<WORD>(list[at + 2] | list[at + 3] << 8);
    out.insert(out.end(), list + at, list + at + length);
    if (id == 0 || length < 5) return out;
    at += length;
  }
}

class ToolKitTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    ASSERT_TRUE(ClearMacroList(kPrinterA));
  }
  DWORD_PTR Feedback(const Bytes& answer) {
    // The entry takes a writable pointer, so it gets a copy that lives only for this call.
    std::vector<BYTE> copy = answer.b;
    return VZToolKitFeedBack(nullptr, copy.data());
  }
  // Ids and kinds are parallel arrays, while the names lie end to end, each closed by a NUL, so
  // the name pointer moves by length + 1. The three blocks belong to the caller and are freed
  // here. An entry reads as id, name, kind: "5 Logo 5".
  std::vector<std::string> Macros() {
    LPWORD ids = nullptr, kinds = nullptr;
    LPSTR names = nullptr;
    const WORD n = EnumMacros(kPrinterA, &ids, &names, &kinds);
    std::vector<std::string> out;
    const char* name = names;
    for (WORD i = 0; i < n; ++i, name += std::strlen(name) + 1)
      out.push_back(std::to_string(ids[i]) + " " + name + " " + std::to_string(kinds[i]));
    FreeListBlock(ids);
    FreeListBlock(names);
    FreeListBlock(kinds);
    return out;
  }
  // Works like Macros, with two packed string blocks that advance together. An entry reads as
  // kind, path, description, value, so an empty description shows as two spaces in a row.
  std::vector<std::string> FontFiles() {
    LPWORD kinds = nullptr, values = nullptr;
    LPSTR paths = nullptr, descriptions = nullptr;
    FONTFILEENUM request{&kinds, &values, &paths, &descriptions};
    const WORD n = EnumFontFiles(kPrinterA, &request, printer_);
    std::vector<std::string> out;
    const char* p = paths;
    const char* d = descriptions;
    for (WORD i = 0; i < n; ++i, p += std::strlen(p) + 1, d += std::strlen(d) + 1)
      out.push_back(std::to_string(kinds[i]) + " " + p + " " + d + " " + std::to_string(values[i]));
    FreeListBlock(kinds);
    FreeListBlock(values);
    FreeListBlock(paths);
    FreeListBlock(descriptions);
    return out;
  }
};

TEST_F(ToolKitTest, RequestListsOfEachOperation) {
  const WORD kind5 = 5, kind6 = 6, kind0 = 0;
  ASSERT_NE(AddMacroRecord(kPrinterA, 7, "Logo", nullptr, &kind5), 0);
  ASSERT_NE(AddMacroRecord(kPrinterA, 8, "Form", nullptr, &kind0), 0);
  ASSERT_NE(AddMacroRecord(kPrinterA, 32752, "XL", nullptr, &kind6), 0);
  WORD result = 0;
  // The three targets become records 11, 12 and 13 in that order: {1, 1, 0} gives 11 = 1, 12 = 1,
  // 13 = 0. In the rows that pass none, no such records are expected.
  const WORD download[3] = {1, 1, 0}, none[3] = {0, 0, 0};
  // The records every list starts with. Record 18 holds the address of result, so the builder must
  // be given this same variable for the bytes to match.
  auto head = [&](WORD function, WORD kind) {
    Bytes b;
    b.Word(1, function).Word(2, kind).Word(3, 1).Text(4, kPrinterA).Text(5, "VJKEW2DA.DLL").Text(6, "LPT1:");
    b.Address(18, &result);
    return b;
  };
  struct Row {
    const char* name;
    WORD operation;
    const WORD* targets;
    WORD kind;
    Bytes want;
  };
  // The operation asked for differs from the function written in record 1: 1 and 2 give 3, 4 gives
  // 1, 3 gives 4 and 6 gives 13.
  const Row rows[] = {
      {"operation 1: a download with the caller's text", 1, download, 5,
       head(3, 5).Word(11, 1).Word(12, 1).Word(13, 0).Text(7, "C:\\JOB.PRN").Word(23, 96).End()},
      {"operation 2: a download", 2, download, 5, head(3, 5).Word(11, 1).Word(12, 1).Word(13, 0).Word(23, 96).End()},
      {"operation 4", 4, download, 6, head(1, 6).Word(11, 1).Word(12, 1).Word(13, 0).Word(23, 96).End()},
      // Kind 5 lists the macros of kind 5 and of kind 0.
      {"operation 3: the macros of the kind", 3, none, 5,
       head(4, 5).Word(8, 7).Text(9, "Logo").Word(8, 8).Text(9, "Form").Word(23, 96).End()},
      {"operation 3 of kind 6", 3, none, 6, head(4, 6).Word(8, 32752).Text(9, "XL").Word(23, 96).End()},
      {"operation 6: the font files, none yet", 6, none, 5, head(13, 5).Word(23, 96).End()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row passes the text, yet only operation 1 is expected to carry it, as record 7.
    BYTE* list = BuildToolKitTagList(kPrinterA, "LPT1:", row.operation, "C:\\JOB.PRN", &result, row.targets, row.kind);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListBytes(list), row.want.b);
    FreeToolKitTagList(list);
  }
  EXPECT_EQ(BuildToolKitTagList(kPrinterA, "LPT1:", 5, nullptr, &result, none, 5), nullptr) << "no operation 5";
}

TEST_F(ToolKitTest, TheBlockGrowsByTheShortfall) {
  TOOLKITTAGS tags{};
  ASSERT_TRUE(StartToolKitTags(&tags));
  EXPECT_EQ(GlobalSize(tags.handle), 172u);
  const std::vector<BYTE> data(200, 0x41);
  ASSERT_EQ(AddToolKitTag(&tags, 16, data.data(), 200), 0);
  // 205 bytes of record and one spare: 172 + (206 - 172).
  EXPECT_EQ(GlobalSize(tags.handle), 206u);
  EXPECT_EQ(tags.free, 1);
  // A list never passes 65,535 bytes.
  const std::vector<BYTE> big(65400, 0x42);
  // 205 bytes are in use and this record needs 65400 + 5, which makes 65,610. The refusal answers
  // 1, and the write position stays at 205, so nothing was partly added.
  ASSERT_EQ(AddToolKitTag(&tags, 16, big.data(), 65400), 1);
  EXPECT_EQ(tags.write - tags.begin, 205);
  FreeToolKitTags(&tags);
}

TEST_F(ToolKitTest, AnswersEditThePrintersLists) {
  // Leaves the list open, so each use must append its own records and then End().
  auto answer = [](WORD command) {
    Bytes b;
    b.Word(1, command).Word(2, 5).Text(4, kPrinterA);
    return b;
  };
  // Two soft fonts, the second starting where record 16 repeats.
  EXPECT_EQ(Feedback(answer(8).Word(11, 0).Text(16, "C:\\F\\A.PFM").Rec(12, {}).Text(17, "A2").Text(16, "C:\\F\\B.PFM")
                         .Text(24, "C:\\F\\C.PCM").End()),
            1u);
  EXPECT_EQ(FontFiles(), (std::vector<std::string>{"1 C:\\F\\A.PFM  1", "1 C:\\F\\B.PFM A2 3", "2 C:\\F\\C.PCM  3"}));
  EXPECT_EQ(Feedback(answer(6).Text(16, "C:\\F\\A.PFM").End()), 1u);
  EXPECT_EQ(FontFiles(), (std::vector<std::string>{"1 C:\\F\\B.PFM A2 3", "2 C:\\F\\C.PCM  3"}));
  EXPECT_EQ(Feedback(answer(7).End()), 1u);
  EXPECT_TRUE(FontFiles().empty());

  EXPECT_EQ(Feedback(answer(11).Word(8, 5).Text(9, "Logo").Rec(13, {}).Word(8, 6).Text(9, "Form").End()), 1u);
  EXPECT_EQ(Macros(), (std::vector<std::string>{"5 Logo 5", "6 Form 5"}));
  // Command 12 adds nothing: the 1 is the free id it answers with. The list checked three lines on
  // holds no macro named Other.
  EXPECT_EQ(Feedback(answer(12).Word(8, 5).Text(9, "Other").End()), 1u) << "5 is taken: the lowest free id";
  EXPECT_EQ(Feedback(answer(12).End()), 0u) << "no id and name";
  EXPECT_EQ(Feedback(answer(9).Word(8, 5).Text(9, "Logo").End()), 1u);
  EXPECT_EQ(Macros(), (std::vector<std::string>{"6 Form 5"}));
  // Lists handed back: the macros of the kind, the font files.
  BYTE* macros = reinterpret_cast<BYTE*>(Feedback(answer(15).End()));
  // Here the answer is a pointer to a new list and not a flag, and the receiver has to free it.
  ASSERT_NE(macros, nullptr);
  EXPECT_EQ(ListBytes(macros), Bytes().Word(8, 6).Text(9, "Form").End().b);
  FreeToolKitTagList(macros);
  EXPECT_EQ(Feedback(answer(10).End()), 1u);
  EXPECT_TRUE(Macros().empty());

  // A kind other than 4, 5 or 6 changes nothing.
  Bytes bad;
  // Apart from the kind, 7, this is a complete request to add macro 9, so the empty list
  // afterwards is due to the kind alone.
  bad.Word(1, 11).Word(2, 7).Text(4, kPrinterA).Word(8, 9).Text(9, "No").End();
  EXPECT_EQ(Feedback(bad), 0u);
  EXPECT_TRUE(Macros().empty());
  EXPECT_EQ(VZToolKitFeedBack(nullptr, nullptr), 0u);
}

TEST_F(ToolKitTest, ARoundThroughTheToolkit) {
  // Without the toolkit nothing runs; the utility still answers 1.
  EXPECT_FALSE(CallToolKitCommon(nullptr, kPrinterA, "LPT1:", 2, 0, 0, 5, nullptr));
  EXPECT_TRUE(CallToolKitUtil(nullptr, kPrinterA, 2, nullptr, 0, 0, 5));

  // The built DLL, whose VZToolKitFeedBack the toolkit finds by name, in
  // place of the code registered under its path.
  PlatUnregisterModule(module_);
  module_ = nullptr;
  for (const char* so : {"VJKEW2DA.so", "VJKEW2DL.so"}) ASSERT_TRUE(CopyBuilt(folder_, so, BuiltIn::kDriverFolder));
  ASSERT_TRUE(CopyBuilt(folder_, "VJKEW2TE.so", BuiltIn::kOutsideExtra));
  HMODULE dll = LoadLibraryW(DriverFileW("VJKEW2DA.DLL").c_str());
  ASSERT_NE(dll, nullptr);
  using CommonProc = BOOL(WINAPI*)(HWND, LPCSTR, LPCSTR, WORD, WORD, WORD, WORD, LPCSTR);
  // The step through void (*)() is the usual neutral type between two unrelated function pointer
  // types; a direct cast draws compiler warnings.
  auto common = reinterpret_cast<CommonProc>(reinterpret_cast<void (*)()>(GetProcAddress(dll, "CallToolKitCommon")));
  ASSERT_NE(common, nullptr);
  // The toolkit answers with a macro added; the result address it echoes is
  // the request's, so the call reports success.
  Bytes answer;
  answer.Word(1, 11).Word(2, 5).Text(4, kPrinterA).Address(18, nullptr).Word(8, 3).Text(9, "Letterhead").End();
  // Binary mode keeps the bytes as they are. The stream is a temporary, closed at the end of this
  // statement, so the file is complete before the call that needs it.
  std::ofstream(std::string(PlatStateDir()) + "/vjkew2te-answer.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(answer.b.data()), static_cast<std::streamsize>(answer.b.size()));
  EXPECT_TRUE(common(nullptr, kPrinterA, "LPT1:", 2, 1, 0, 5, nullptr));
  // The macro was added by the loaded DLL but is read by the code linked into the test, so the
  // list has to live outside either module.
  EXPECT_EQ(Macros(), (std::vector<std::string>{"3 Letterhead 5"}));
  // In the text searched for below, 01000700030000 is one record: id 1, length 2 + 5 = 7, value 3,
  // spare byte.
  const std::string calls = ReadStateFile("vjkew2te.txt");
  // The request begins with records 1 (function 3) and 2 (kind 5).
  EXPECT_NE(calls.find("VZToolKit\t01000700030000020007000500"), std::string::npos) << calls;
  EXPECT_NE(calls.find("VZToolKitFeedBack\t1"), std::string::npos) << calls;
  FreeLibrary(dll);

  // An answer naming another address is not written through.
  Bytes stray;
  WORD mine = 0;
  stray.Word(1, 10).Word(2, 5).Text(4, kPrinterA).Address(18, &mine).End();
  EXPECT_EQ(Feedback(stray), 1u);
  EXPECT_EQ(mine, 0);
}

}  // namespace
