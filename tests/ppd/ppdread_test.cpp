// Tests of the PPD reader: character classes, CRC-16, the block heap, the
// entry tokeniser and the value readers.
#include <gtest/gtest.h>

#include <string>

#include "psui/core/ppd/ppdread.h"
#include "win/memory.h"

namespace {

// Runs the reader over short PPD texts held in memory and over hand-made heaps, and checks exact
// results. FirstEntry makes a parser and a source over the text, parses once and copies the
// parser's fields into an Entry before deleting the parser; the same struct holds the wanted
// values in the tokeniser table. The running CRC lives in a WORD owned by the test, which the
// source updates through a pointer as bytes are read. The heap tests look straight into the block
// list and compare the count of live global blocks before creation and after deletion.
struct Entry {
  LONG result;
  std::string keyword, option, xlation;
  DWORD kind;
  std::string value;
};

// Reads the first entry of `text`.
Entry FirstEntry(const std::string& text, WORD* crcOut = nullptr) {
  PARSEROBJ* parser = PARSEROBJ_Create();
  WORD crc = 0;
  FILEOBJ source;
  // The source is given the address of crc, so the checksum is complete only once the parse has
  // returned.
  FILEOBJ_Init(&source, reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()), &crc);
  Entry e;
  e.result = PARSEROBJ_ParseEntry(parser, &source);
  // The fields are copied whatever the result was, because rows that expect -3 or -4 still check
  // which parts had been stored before the error.
  e.keyword = parser->keyword.text;
  e.option = parser->option.text;
  e.xlation = parser->xlation.text;
  e.kind = parser->valueKind;
  // Taken by length and not up to a terminator, so a zero byte inside a value would not shorten
  // it.
  e.value.assign(parser->value.text, parser->value.length);
  if (crcOut) *crcOut = crc;
  PARSEROBJ_Delete(parser);
  return e;
}

TEST(PpdCharTable, ClassesOfTellingBytes) {
  // Each comparison is on the whole mask, so a class too many fails as surely as one too few.
  EXPECT_EQ(charTable['A'], CC_TEXT | CC_KEYWORD | CC_OPTION | CC_XLATION | CC_HEXLETTER);
  EXPECT_EQ(charTable['7'], CC_TEXT | CC_KEYWORD | CC_OPTION | CC_XLATION | CC_DIGIT);
  // A colon is in none of the name classes, which is what lets it end a keyword, an option or a
  // translation.
  EXPECT_EQ(charTable[':'], CC_TEXT);
  // The slash lacks CC_OPTION, so it ends an option and starts the translation, yet it may appear
  // inside the translation itself.
  EXPECT_EQ(charTable['/'], CC_TEXT | CC_KEYWORD | CC_XLATION);
  EXPECT_EQ(charTable[' '], CC_TEXT | CC_XLATION | CC_BLANK);
  EXPECT_EQ(charTable['\t'], CC_TEXT | CC_XLATION | CC_BLANK);
  EXPECT_EQ(charTable['\n'], CC_TEXT | CC_EOL);
  EXPECT_EQ(charTable['\r'], CC_TEXT | CC_EOL);
  EXPECT_EQ(charTable[0xE9], CC_XLATION);
  EXPECT_EQ(charTable[0x7F], CC_XLATION);
  // Control bytes belong to no class at all; tab, line feed and carriage return are left out of
  // this list because they have classes of their own above.
  for (int c : {0x00, 0x08, 0x0B, 0x0C, 0x0E, 0x1F}) EXPECT_EQ(charTable[c], 0) << c;
}

TEST(PpdCrc, KnownVectors) {
  struct Row {
    const char* name;
    std::string text;
    WORD crc;
  } rows[] = {
      {"abc", "abc", 0x9DD6},
      {"check string", "123456789", 0x31C3},
      {"empty", "", 0},
  };
  for (const Row& row : rows) {
    WORD crc = 0;
    FILEOBJ source;
    FILEOBJ_Init(&source, reinterpret_cast<const BYTE*>(row.text.data()), static_cast<DWORD>(row.text.size()), &crc);
    BYTE c;
    // The bytes themselves are not needed: reading to the end is what drives the CRC. The empty
    // text fails on the first read and leaves the CRC at 0.
    while (FILEOBJ_GetChar(&source, &c) == 0) {
    }
    EXPECT_EQ(crc, row.crc) << row.name;
  }
  // Entry 1 is the generator polynomial: 0x0100 shifted left seven times gives 0x8000, and the
  // eighth shift pushes that bit out and XORs in 0x1021.
  EXPECT_EQ(Crc16Table[1], 0x1021);
}

TEST(PpdCrc, RunsEqualByteSteps) {
  // Every length from 0 to 40 at every start, over bytes of all values.
  std::string bytes;
  // The factor 97 is odd, so no value repeats within 256 bytes: the string begins 13, 110, 207,
  // 48. The farthest read below ends at 8 + 40 = 48, well inside the 300 bytes.
  for (int i = 0; i < 300; i++) bytes += static_cast<char>((i * 97 + 13) & 0xFF);
  // Nine starts reach every alignment modulo 8, so a run that takes several bytes at a time is
  // tested with each lead-in and each remainder.
  for (size_t start = 0; start < 9; start++) {
    for (DWORD n = 0; n <= 40; n++) {
      // A nonzero start value shows that the incoming CRC is carried on; with n = 0 it must come
      // back as 0x1234.
      WORD stepped = 0x1234;
      for (DWORD i = 0; i < n; i++) {
        BYTE c = static_cast<BYTE>(bytes[start + i]);
        // The reference step: the CRC's high byte XOR the next byte picks the table entry, and the
        // low byte moves up into the high place.
        stepped = static_cast<WORD>(Crc16Table[((stepped >> 8) ^ c) & 0xFF] ^ (stepped << 8));
      }
      EXPECT_EQ(Crc16Run(0x1234, reinterpret_cast<const BYTE*>(bytes.data()) + start, n), stepped) << start << " " << n;
    }
  }
}

TEST(PpdCrc, CoversCommentsSkippedLinesAndValues) {
  // The CRC of a parse is the CRC of all bytes, whatever they mean.
  std::string text = "*% comment\n  stray line\n\n*Foo: \"a\nb\"\n";
  WORD expected = 0;
  // The loop variable is unsigned so that a byte above 0x7F cannot be sign-extended into the CRC.
  for (unsigned char c : text) expected = static_cast<WORD>(Crc16Table[((expected >> 8) ^ c) & 0xFF] ^ (expected << 8));
  PARSEROBJ* parser = PARSEROBJ_Create();
  WORD crc = 0;
  FILEOBJ source;
  FILEOBJ_Init(&source, reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()), &crc);
  // Parses until a nonzero result. The text has no malformed entry, so the loop stops at the end
  // of the input, when every byte has passed through the CRC.
  while (PARSEROBJ_ParseEntry(parser, &source) == 0) {
  }
  PARSEROBJ_Delete(parser);
  EXPECT_EQ(crc, expected);
}

// The rows fix the result codes: 0 for a complete entry, -1 when the input ends before the entry
// does, -3 for malformed syntax, -4 for a name that is too long. The limits are 40 bytes for
// keyword and option and 250 for the translation, and an overlong name keeps its first 40 or 250
// bytes. Blanks before a slash are dropped from the option, while those before the colon stay in
// the translation.
TEST(PpdTokeniser, Entries) {
  struct Row {
    const char* name;
    std::string text;
    Entry want;
  } rows[] = {
      {"option, translation with blank, quoted hex", "*PageSize Letter/US Letter: \"<1B>x\"\n",
       {0, "PageSize", "Letter", "US Letter", VALUE_QUOTED, "<1B>x"}},
      {"quoted over three lines", "*Foo: \"a\nb\nc\"\n", {0, "Foo", "", "", VALUE_QUOTED, "a\nb\nc"}},
      {"text after closing quote ignored", "*Foo: \"a\" trailing\n", {0, "Foo", "", "", VALUE_QUOTED, "a"}},
      {"empty value after colon", "*Foo Bar:\n", {0, "Foo", "Bar", "", VALUE_TEXT, ""}},
      {"keyword alone", "*End\n", {0, "End", "", "", VALUE_NONE, ""}},
      {"keyword and blanks alone", "*End  \r\n", {0, "End", "", "", VALUE_NONE, ""}},
      {"unquoted keeps trailing blanks", "*Foo: True  \n", {0, "Foo", "", "", VALUE_TEXT, "True  "}},
      {"unquoted ends at slash", "*Foo: Bar/Translation\n", {0, "Foo", "", "", VALUE_TEXT, "Bar"}},
      {"symbol value", "*Foo: ^Sym\n", {0, "Foo", "", "", VALUE_SYMBOL, "^Sym"}},
      {"blanks before slash and colon", "*Foo Bar  /Tr x  : v\n", {0, "Foo", "Bar", "Tr x  ", VALUE_TEXT, "v"}},
      {"comments and stray lines skipped", "*% c\n stray\n\n*K: v\n", {0, "K", "", "", VALUE_TEXT, "v"}},
      {"empty translation", "*Foo Bar/: v\n", {-3, "Foo", "Bar", "", VALUE_NONE, ""}},
      {"blank after star", "* Foo: v\n", {-3, "", "", "", VALUE_NONE, ""}},
      {"star and line end", "*\n", {-3, "", "", "", VALUE_NONE, ""}},
      {"option without colon", "*Foo Bar\n", {-3, "Foo", "Bar", "", VALUE_NONE, ""}},
      {"last line without line end", "*Foo: v", {-1, "Foo", "", "", VALUE_TEXT, "v"}},
      {"quoted line without line end", "*Foo: \"v\"", {-1, "Foo", "", "", VALUE_QUOTED, "v"}},
      {"unclosed quote", "*Foo: \"v\n", {-1, "Foo", "", "", VALUE_QUOTED, "v\n"}},
      {"only comments", "*% nothing\n", {-1, "", "", "", VALUE_NONE, ""}},
      {"keyword of 40 bytes", "*" + std::string(40, 'k') + ": v\n", {0, std::string(40, 'k'), "", "", VALUE_TEXT, "v"}},
      {"keyword of 41 bytes", "*" + std::string(41, 'k') + ": v\n", {-4, std::string(40, 'k'), "", "", VALUE_NONE, ""}},
      {"option of 41 bytes", "*K " + std::string(41, 'o') + ": v\n", {-4, "K", std::string(40, 'o'), "", VALUE_NONE, ""}},
      {"translation of 250 bytes", "*K o/" + std::string(250, 't') + ": v\n",
       {0, "K", "o", std::string(250, 't'), VALUE_TEXT, "v"}},
      {"keyword of 40 bytes at the end", "*" + std::string(40, 'k'), {-1, std::string(40, 'k'), "", "", VALUE_NONE, ""}},
      {"keyword of 41 bytes at the end", "*" + std::string(41, 'k'), {-4, std::string(40, 'k'), "", "", VALUE_NONE, ""}},
      {"CR line ends", "*% c\r*K o/t: v\r", {0, "K", "o", "t", VALUE_TEXT, "v"}},
      {"translation of 251 bytes", "*K o/" + std::string(251, 't') + ": v\n",
       {-4, "K", "o", std::string(250, 't'), VALUE_NONE, ""}},
  };
  for (const Row& row : rows) {
    Entry got = FirstEntry(row.text);
    EXPECT_EQ(got.result, row.want.result) << row.name;
    EXPECT_EQ(got.keyword, row.want.keyword) << row.name;
    EXPECT_EQ(got.option, row.want.option) << row.name;
    EXPECT_EQ(got.xlation, row.want.xlation) << row.name;
    // After -3 or -4 the kind and value are not compared, so those columns carry no meaning in
    // such rows. After -1 they are, since an entry cut off by the end of input still delivers what
    // was read.
    if (row.want.result == 0 || row.want.result == -1) {
      EXPECT_EQ(got.kind, row.want.kind) << row.name;
      EXPECT_EQ(got.value, row.want.value) << row.name;
    }
  }
}

TEST(PpdTokeniser, SyntaxErrorResumesAtNextLine) {
  // The first line fails at the empty translation. The "*Next" later in that line must not be
  // taken for an entry, because recovery skips to the next line and not to the next star.
  std::string text = "*Foo Bar/: junk *Next: no\n*Good: yes\n";
  PARSEROBJ* parser = PARSEROBJ_Create();
  WORD crc = 0;
  FILEOBJ source;
  FILEOBJ_Init(&source, reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()), &crc);
  EXPECT_EQ(PARSEROBJ_ParseEntry(parser, &source), -3);
  EXPECT_EQ(PARSEROBJ_ParseEntry(parser, &source), 0);
  EXPECT_STREQ(parser->keyword.text, "Good");
  // The end of input is reported as -1, so a caller can tell it from the -3 of a bad line, after
  // which parsing may go on.
  EXPECT_EQ(PARSEROBJ_ParseEntry(parser, &source), -1);
  PARSEROBJ_Delete(parser);
}

TEST(PpdTokeniser, LongValueGrowsItsBuffer) {
  // Unlike the names, a value has no small fixed limit. Comparing all 10000 bytes would also show
  // any that were lost while the buffer grew.
  std::string big(10000, 'x');
  Entry got = FirstEntry("*Foo: \"" + big + "\"\n");
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.value, big);
}

TEST(PpdValues, IntegersAndReals) {
  struct Row {
    const char* text;
    LONG intResult;
    DWORD intValue;
    LONG realResult;
    PSREAL realValue;
  } rows[] = {
      {"45", 0, 45, 0, 11520},
      {"0.5", 0, 0, 0, 128},
      {"612.0", 0, 612, 0, 156672},
      {"300dpi", 0, 300, 0, 76800},
      {"-3", 0, 0, 0, 0},
      {"1.000005", 0, 1, 0, 256},
      {"37.5", 0, 37, 0, 9600},
      {".25", -3, 0, 0, 64},
      {"0.001", 0, 0, 0, 0},
      {"0.002", 0, 0, 0, 1},
      {"abc", -3, 0, -3, 0},
      {"-", -3, 0, -3, 0},
      {"", -3, 0, -3, 0},
      {"99999999999", 0, 0x7FFFFFFF, 0, 0x7FFFFF00},
  };
  for (const auto& row : rows) {
    // A start value that no row expects, so a reader that returns success without storing anything
    // is caught.
    DWORD n = 12345;
    EXPECT_EQ(GetIntegerValue(&n, row.text), row.intResult) << row.text;
    if (row.intResult == 0) {
      EXPECT_EQ(n, row.intValue) << row.text;
    }
    PSREAL r = 12345;
    EXPECT_EQ(GetRealValue(&r, row.text), row.realResult) << row.text;
    if (row.realResult == 0) {
      EXPECT_EQ(r, row.realValue) << row.text;
    }
  }
}

TEST(PpdValues, Booleans) {
  struct Row {
    const char* text;
    LONG result;
    DWORD value;
  } rows[] = {{"True", 0, 1}, {"False", 0, 0}, {"True  ", 0, 1}, {"Truer", -3, 0}, {"yes", -3, 0}};
  for (const auto& row : rows) {
    DWORD v = 7;
    EXPECT_EQ(GetBooleanValue(&v, row.text), row.result) << row.text;
    // Checked on failure too: a rejected word must overwrite the 7 with 0.
    EXPECT_EQ(v, row.value) << row.text;
  }
}

// Pairs of hex digits between angle brackets become bytes, so a<4142>b gives aABb. An odd digit
// count, a non-hex character, a blank inside the brackets or a missing closing bracket gives -3.
TEST(PpdValues, HexSubstrings) {
  struct Row {
    const char* text;
    LONG result;
    std::string out;
  } rows[] = {
      {"<1B>x", 0, "\x1bx"},       {"a<4142>b", 0, "aABb"}, {"<>", 0, ""},
      {"<1>", -3, ""},             {"<1G>", -3, ""},        {"<1B", -3, ""},
      {"<1B 2C>", -3, ""},         {"plain", 0, "plain"},
  };
  for (const auto& row : rows) {
    std::string text = row.text;
    std::string storage(text.size() + 1, '\0');
    BUFOBJ buffer;
    BUFOBJ_Initialize(&buffer, storage.data(), static_cast<DWORD>(text.size()));
    for (char c : text) BUFOBJ_AddChar(&buffer, static_cast<BYTE>(c));
    // Decoding never lengthens the text, so its own size plus a terminator is room enough.
    std::string out(text.size() + 1, '\0');
    EXPECT_EQ(BUFOBJ_CopyStringHex(&buffer, out.data()), row.result) << row.text;
    if (row.result == 0) {
      // The comparison stops at the first zero byte, so a row that decodes to a zero byte could
      // not be checked this way.
      EXPECT_EQ(std::string(out.c_str()), row.out) << row.text;
    }
  }
}

TEST(PpdValues, WordsAndTables) {
  // The two literals join into one string, with "first" and the long word separated by the blanks
  // that end the first literal.
  const char* cursor = "  first  " "a-very-long-word-that-is-longer-than-thirty-nine-bytes tail";
  CHAR word[40];
  EXPECT_EQ(GetWordStr(&cursor, sizeof(word), word), 5u);
  EXPECT_STREQ(word, "first");
  // Only 39 bytes and the terminator fit in the word, but the cursor moves past all 54 bytes, so
  // the next call gives "tail" and not the remainder.
  EXPECT_EQ(GetWordStr(&cursor, sizeof(word), word), 39u);
  EXPECT_EQ(std::string(word), std::string("a-very-long-word-that-is-longer-than-thirty-nine-bytes").substr(0, 39));
  EXPECT_EQ(GetWordStr(&cursor, sizeof(word), word), 4u);
  EXPECT_STREQ(word, "tail");
  EXPECT_EQ(GetWordStr(&cursor, sizeof(word), word), 0u);

  EXPECT_TRUE(EqualWordString("Tray", "Tray 2"));
  EXPECT_TRUE(EqualWordString("Tray", "Tray"));
  EXPECT_FALSE(EqualWordString("Tray", "Tray2"));
  // The row with the null name ends the table, and its value is the default stored when nothing
  // matches.
  constexpr STRTABLE table[] = {{"One", 1}, {"Two", 2}, {nullptr, 9}};
  WORD v = 0;
  EXPECT_TRUE(SearchStringTable(table, "Two words", &v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(SearchStringTable(table, "Three", &v));
  EXPECT_EQ(v, 9);
}

TEST(PpdHeap, RoundsAllocationsAndGrows) {
  int before = PlatLiveGlobalBlocks();
  HEAPOBJ* heap = HEAPOBJ_Create();
  ASSERT_NE(heap, nullptr);
  // Kept aside because *heap is the head of the block list and changes when a block is added.
  BLOCKOBJ* first = *heap;
  // Four bytes of the first block are in use from the start, leaving 4076. The requests for 5 and
  // 1 bytes then take 8 and 4, leaving 4064.
  EXPECT_EQ(first->free, 4080u - 4);
  auto* a = static_cast<PBYTE>(HEAPOBJ_Alloc(heap, 5));
  auto* b = static_cast<PBYTE>(HEAPOBJ_Alloc(heap, 1));
  EXPECT_EQ(b - a, 8);
  EXPECT_EQ(first->free, 4080u - 4 - 8 - 4);
  // Exactly the rest of the block: not rounded, the block is full.
  DWORD rest = first->free;
  EXPECT_NE(HEAPOBJ_Alloc(heap, rest), nullptr);
  EXPECT_EQ(first->free, 0u);
  // A large request makes a block of its own size at the head of the list.
  auto* big = static_cast<PBYTE>(HEAPOBJ_Alloc(heap, 10000));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ((*heap)->size, 10000u);
  // Callers get zeroed memory, in a block made for one large request as well.
  for (int i = 0; i < 10000; i++) ASSERT_EQ(big[i], 0);
  HEAPOBJ_Delete(heap);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

// A request takes the first of the newest blocks with room; the few bytes
// left in older blocks are not looked for, so allocating costs no walk over
// every block of a large heap.
TEST(PpdHeap, TakesTheFirstOfTheNewestBlocksWithRoom) {
  int before = PlatLiveGlobalBlocks();
  HEAPOBJ* heap = HEAPOBJ_Create();
  ASSERT_NE(heap, nullptr);
  // The first block keeps 64 bytes; every later one is filled exactly.
  BLOCKOBJ* oldest = *heap;
  // This takes 4076 - 64 = 4012 bytes, a multiple of 4, so rounding does not eat into the 64 bytes
  // left over.
  ASSERT_NE(HEAPOBJ_Alloc(heap, oldest->free - 64), nullptr);
  // A request for 4080 bytes cannot fit in the 64 bytes left, so it adds a block and fills it to
  // the last byte.
  auto addFullBlock = [&] { return HEAPOBJ_Alloc(heap, 4080) != nullptr; };
  // With the first block this makes kHeapWalk - 1 blocks, the oldest one last.
  for (int i = 0; i < kHeapWalk - 2; i++) ASSERT_TRUE(addFullBlock());
  // Within the newest blocks: the old block's room is used.
  PBYTE at = oldest->next;
  EXPECT_EQ(HEAPOBJ_Alloc(heap, 16), at);
  EXPECT_EQ(oldest->free, 48u);
  // One more block and the old one is past the blocks looked at: a new block.
  ASSERT_TRUE(addFullBlock());
  ASSERT_TRUE(addFullBlock());
  // The full blocks have no room and the oldest still has 48 bytes, enough for this request. That
  // count staying at 48, and a new head with 4064 free, show that the oldest block was not
  // considered.
  auto* fresh = static_cast<PBYTE>(HEAPOBJ_Alloc(heap, 16));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(oldest->free, 48u);
  EXPECT_EQ((*heap)->size, 4080u);
  EXPECT_EQ((*heap)->free, 4080u - 16);
  HEAPOBJ_Delete(heap);
  EXPECT_EQ(PlatLiveGlobalBlocks(), before);
}

}  // namespace
