// The device-font list VJKEW2DA builds: the resident fonts of every model in
// name order with their resource ids, the soft font and cartridge fixtures of
// resources/fonts through the per-printer list files, a damaged soft font
// left out, and the scalable-only filter of a pages-per-sheet job. Expected
// values come from the data set's lists and the fixtures' bytes.
#include "pclui/model/devfonts/devfontlist.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pclui/model/devmode/devmode.h"
#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/tables/pclutil.h"
#include "tests/pclstores/storetest.h"
#include "tests/support/modeltest.h"

namespace {

constexpr char kDir[] = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";

// Puts the low byte first: the bytes 34 12 give 0x1234. Get32 joins two such halves, the low half
// first, so both read the list the same way on a host of either byte order.
unsigned Get16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
unsigned Get32(const Bytes& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

// One font record of the built list, decoded for comparison. The tests find 0xFFFF in residentId
// for a font that is not resident and in listId for a font that came from neither list file; the
// double-byte fonts have it in both.
struct Font {
  std::string face;
  unsigned residentId, listId, charSet, location, scalable, memory;
  std::string dir, file;
};

// Decodes a whole list: a head of 1280 bytes with the font count at offset 4, then one record of
// 192 bytes per font, then the strings. With 7 fonts the strings start at 1280 + 7 * 192 = 2624.
// Offsets are taken from the list as they stand, so the list must be complete.
std::vector<Font> Fonts(const Bytes& list) {
  std::vector<Font> out;
  size_t count = Get32(list, 4);
  size_t strings = 1280 + 192 * count;
  // A string field holds an offset from the start of the string area, not from the start of the
  // list. The offset 0xFFFF means there is no string and comes back as "-", which keeps it apart
  // from an empty string.
  auto text = [&](size_t rec, size_t field) {
    unsigned off = Get32(list, rec + field);
    return off == 0xFFFF ? std::string("-") : std::string(reinterpret_cast<const char*>(&list[strings + off]));
  };
  for (size_t i = 0; i < count; ++i) {
    size_t r = 1280 + 192 * i;
    // The values follow the member order of Font, not the order of the offsets in the record. A
    // new member needs its value at the same place here.
    out.push_back({text(r, 4), Get16(list, r), Get16(list, r + 2), Get16(list, r + 106), Get16(list, r + 72),
                   Get32(list, r + 56), Get32(list, r + 68), text(r, 16), text(r, 24)});
  }
  return out;
}

std::vector<std::string> Faces(const Bytes& list) {
  std::vector<std::string> faces;
  for (const Font& f : Fonts(list)) faces.push_back(f.face);
  return faces;
}

// A fixture that cannot be opened gives empty bytes and no failure here; the test then fails at a
// later check.
Bytes Fixture(const char* name) {
  std::ifstream in(TestSourceDir() + "/resources/fonts/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class DevFontListTest : public StoreTest {
 protected:
  // The base class goes first. The module must be registered before a test asks for a model's
  // defaults or builds a list, since both are handed module_.
  void SetUp() override {
    StoreTest::SetUp();
    module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", _tvr_resources,
                                 _tvr_resource_count);
    gPclUiModule = module_;
  }
  // Undone in reverse order: the global is cleared before the module is unregistered, so it does
  // not keep a handle that is gone.
  void TearDown() override {
    gPclUiModule = nullptr;
    PlatUnregisterModule(module_);
    StoreTest::TearDown();
  }
  // A wrong result code is reported but does not end the test, so a caller that reads at fixed
  // offsets checks the size of the list itself.
  Bytes Build(const PCLDEVMODE& dm, int expected = kFontBuildOk) {
    std::vector<BYTE> list;
    EXPECT_EQ(BuildDeviceFontList(&dm, kStorePrinter, printer_, module_, &list), expected);
    return list;
  }
  HMODULE module_ = nullptr;
};

// The faces are in name order while the ids keep the order of the data set. For the TL 1200,
// "Arden Mono" comes first with id 8, the entry at index 7. Fonts of the same face follow each
// other by rising id.
TEST_F(DevFontListTest, ResidentFontsOfEveryModelInNameOrder) {
  struct Row {
    const char* model;
    std::vector<std::string> faces;
    std::vector<unsigned> ids;  // resource ids: the data set's index + 1
  } rows[] = {
      {"Torvane TL 1200",
       {"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif", "Arden Serif", "Line Printer", "Symbol"},
       {8, 1, 2, 5, 6, 12, 13}},
      {"Torvane TL 2400 XL",
       {"Arden Mono", "Arden Mono", "Arden Sans", "Arden Sans", "Arden Sans", "Arden Sans", "Arden Serif",
        "Arden Serif", "Arden Serif", "Kestrel", "Kestrel", "Symbol"},
       {8, 9, 1, 2, 3, 4, 5, 6, 7, 10, 11, 13}},
      {"Torvane TC 3500",
       {"Arden Mono", "Arden Mono", "Arden Sans", "Arden Sans", "Arden Sans", "Arden Sans", "Arden Serif",
        "Arden Serif", "Arden Serif", "Kestrel", "Kestrel", "Symbol"},
       {8, 9, 1, 2, 3, 4, 5, 6, 7, 10, 11, 13}},
      {"Torvane TL 1800 J",
       {"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif", "Torvane Gothic", "Torvane Mincho"},
       {8, 1, 2, 5, 15, 14}},
      {"Torvane TL 1600 CS",
       {"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif", "Arden Serif", "Kestrel", "Line Printer", "Symbol"},
       {8, 1, 2, 5, 6, 10, 12, 13}},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = DefaultsOf(module_, row.model);
    Bytes list = Build(dm);
    // Ends the test before Fonts reads the count and the records from a list without a full head.
    ASSERT_GE(list.size(), 1280u) << row.model;
    EXPECT_EQ(Faces(list), row.faces) << row.model;
    std::vector<Font> fonts = Fonts(list);
    // Bounded by both lengths: a wrong number of fonts is already reported by the comparison of
    // faces, and must not lead to an index past row.ids.
    for (size_t i = 0; i < fonts.size() && i < row.ids.size(); ++i) {
      EXPECT_EQ(fonts[i].residentId, row.ids[i]) << row.model << " " << i;
      EXPECT_EQ(fonts[i].listId, 0xFFFFu) << row.model << " " << i;
      EXPECT_EQ(fonts[i].location, 2u) << row.model << " " << i;
      // rfind with position 0 can match only at the start, so this is a prefix test: "Torvane
      // Gothic" and "Torvane Mincho" expect 128.
      EXPECT_EQ(fonts[i].charSet, fonts[i].face == "Symbol" ? 2u : fonts[i].face.rfind("Torvane", 0) == 0 ? 128u : 0u)
          << row.model << " " << i;
      EXPECT_EQ(fonts[i].scalable, fonts[i].face == "Line Printer" ? 0u : 1u) << row.model << " " << i;
    }
    // Every record at the job's resolution; the head carries the devmode.
    int dpi = GetDevmodeResolution(&dm, 0);
    for (size_t i = 0; i < fonts.size(); ++i) EXPECT_EQ(Get16(list, 1280 + 192 * i + 90), static_cast<unsigned>(dpi));
    EXPECT_EQ(std::memcmp(&list[24], &dm, sizeof dm), 0) << row.model;
  }
}

TEST_F(DevFontListTest, SoftFontAndCartridgeFromTheListFiles) {
  PutFile(DriverFile("ARDENCND.PFM"), Fixture("ARDENCND.PFM"));
  PutFile(DriverFile("LEDGER.PCM"), Fixture("LEDGER.PCM"));
  // The damaged file is still accepted by AddSoftFontFile below and gets id 2. Only building the
  // list reads the face name, finds it missing and drops the font.
  Bytes broken = Fixture("ARDENCND.PFM");
  broken.resize(600);  // the face name at 700 is cut off
  PutFile(DriverFile("BROKEN.PFM"), broken);
  ASSERT_EQ(AddSoftFontFile(kStorePrinter, (std::string(kDir) + "ARDENCND.PFM").c_str(), nullptr, 1), 1);
  ASSERT_EQ(AddSoftFontFile(kStorePrinter, (std::string(kDir) + "BROKEN.PFM").c_str(), nullptr, 1), 2);
  // Cartridges are numbered in a list of their own, so this id is 1 although two soft fonts are
  // listed already.
  ASSERT_EQ(AddCartridgeFile(kStorePrinter, (std::string(kDir) + "LEDGER.PCM").c_str(), 3), 1);
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1200");
  Bytes list = Build(dm);
  EXPECT_EQ(Faces(list), (std::vector<std::string>{"Arden Condensed", "Arden Mono", "Arden Sans", "Arden Sans",
                                                   "Arden Serif", "Arden Serif", "Ledger Mono", "Ledger Serif",
                                                   "Line Printer", "Symbol"}));
  std::vector<Font> fonts = Fonts(list);
  // Seven resident fonts, one soft font and two cartridge fonts; the broken file adds none.
  ASSERT_EQ(fonts.size(), 10u);
  const Font& soft = fonts[0];
  EXPECT_EQ(soft.residentId, 0xFFFFu);
  EXPECT_EQ(soft.listId, 1u);
  EXPECT_EQ(soft.location, 1u);
  EXPECT_EQ(soft.memory, 47040u);  // driver information item 1 of the fixture
  EXPECT_EQ(soft.dir, kDir);
  EXPECT_EQ(soft.file, "ARDENCND.PFM");
  // Both Ledger fonts come from the one cartridge file, so they share its list id.
  for (int i : {6, 7}) {
    EXPECT_EQ(fonts[i].listId, 1u);
    EXPECT_EQ(fonts[i].location, 3u);
    EXPECT_EQ(fonts[i].memory, 0u);
  }
  // Pages per sheet: only scalable fonts.
  dm.pagesPerSheetIndex = 3;
  list = Build(dm);
  // Two of the ten fonts drop out: the soft font "Arden Condensed" and the resident "Line
  // Printer".
  EXPECT_EQ(Faces(list), (std::vector<std::string>{"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif",
                                                   "Arden Serif", "Ledger Mono", "Ledger Serif", "Symbol"}));
}

TEST_F(DevFontListTest, AdditionalFontsFromPrinterData) {
  PutFile(DriverFile("ARDENCND.PFM"), Fixture("ARDENCND.PFM"));
  // The good path stands on both sides of the missing one. Seven resident fonts and one additional
  // font make 8; a ninth would show that reading went on past the gap.
  std::string value = std::string(kDir) + "ARDENCND.PFM;" + kDir + "MISSING.PFM;" + kDir + "ARDENCND.PFM";
  PutValue("AdditionalFonts", Text(value.c_str()));
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1200");
  std::vector<Font> fonts = Fonts(Build(dm));
  // The first file is read; the missing one ends the source.
  ASSERT_EQ(fonts.size(), 8u);
  EXPECT_EQ(fonts[0].face, "Arden Condensed");
  // The same file added through the list file has location 1, its memory need and its path. From
  // "AdditionalFonts" it has location 2 like a resident font, no memory and no file name.
  EXPECT_EQ(fonts[0].location, 2u);
  EXPECT_EQ(fonts[0].memory, 0u);
  EXPECT_EQ(fonts[0].file, "-");
}

TEST_F(DevFontListTest, DoubleByteFontsAppendedInFileOrder) {
  PutFile(DriverFile("VJKEW2F0.DFM"), Fixture("VJKEW2F0.DFM"));
  PCLDEVMODE dm = DefaultsOf(module_, "Torvane TL 1800 J");
  // The model must have this capability bit, or the test would say nothing about the double-byte
  // file.
  ASSERT_NE(dm.modelRecord.fontCaps & MODEL_FONT_DBCS, 0);
  const std::vector<std::string> resident = {"Arden Mono", "Arden Sans", "Arden Sans", "Arden Serif",
                                             "Torvane Gothic", "Torvane Mincho"};
  // Without "DBCSpfm" the file is not read.
  EXPECT_EQ(Faces(Build(dm)), resident);
  PutValue("DBCSpfm", Text("VJKEW2F0.DFM"));
  std::vector<Font> fonts = Fonts(Build(dm));
  ASSERT_EQ(fonts.size(), 9u);
  // File order, not name order: sorted by name, "Torvane Kaisho" would come first. The three
  // follow the six resident fonts, hence the index 6 + i.
  const char* faces[] = {"Torvane PMincho", "Torvane PGothic", "Torvane Kaisho"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fonts[6 + i].face, faces[i]) << i;
    EXPECT_EQ(fonts[6 + i].residentId, 0xFFFFu) << i;
    EXPECT_EQ(fonts[6 + i].listId, 0xFFFFu) << i;
    EXPECT_EQ(fonts[6 + i].location, 2u) << i;
    EXPECT_EQ(fonts[6 + i].charSet, 128u) << i;
  }
}

}  // namespace
