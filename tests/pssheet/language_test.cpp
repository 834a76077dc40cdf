// Tests of what the language DLL carries for the sheets: a dialog template
// for every page the sheets add, the paper page's controls by id (read from
// the DLGTEMPLATE bytes at their offsets), the sheet's icon and the
// administrator mark.
#include <set>

#include "byteorder.h"
#include "res_ids.h"
#include "sheettest.h"

namespace {

class LanguageTest : public SheetTest {
 protected:
  // The bytes of a resource of the language DLL, or empty.
  std::vector<BYTE> Resource(LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(language_, name, type);
    if (found == nullptr) return {};
    const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(language_, found)));
    return std::vector<BYTE>(bytes, bytes + SizeofResource(language_, found));
  }
};

// Skips a WSTRZ or a 0xFFFF-and-ordinal field of a template; answers the
// offset after it.
size_t SkipName(const std::vector<BYTE>& t, size_t at) {
  if (Get16Le(&t[at]) == 0xFFFF) return at + 4;
  while (Get16Le(&t[at]) != 0) at += 2;
  return at + 2;
}

TEST_F(LanguageTest, EveryPageHasATemplate) {
  for (unsigned id : {300u, 301u, 302u, 303u, 304u, 306u, 308u, 310u, 311u, 312u, 313u, 316u, 317u, 165u}) {
    std::vector<BYTE> t = Resource(RT_DIALOG, MAKEINTRESOURCEW(id));
    ASSERT_GE(t.size(), 18u) << id;
    const DWORD style = Get32Le(&t[0]);
    EXPECT_NE(style & 0x40000000u, 0u) << id;  // WS_CHILD: a page
    EXPECT_NE(style & 0x40u, 0u) << id;        // DS_SETFONT
  }
}

TEST_F(LanguageTest, ThePaperPageCarriesItsControls) {
  std::vector<BYTE> t = Resource(RT_DIALOG, MAKEINTRESOURCEW(IDD_PS_PAPER));
  ASSERT_GE(t.size(), 18u);
  const WORD count = static_cast<WORD>(Get16Le(&t[8]));
  size_t at = 18;                    // style, extended style, count, x, y, cx, cy
  at = SkipName(t, at);              // menu
  at = SkipName(t, at);              // class
  at = SkipName(t, at);              // title
  at += 2;                           // point size (DS_SETFONT)
  at = SkipName(t, at);              // typeface
  std::set<unsigned> ids;
  std::set<unsigned> classes;
  for (WORD i = 0; i < count; ++i) {
    at = (at + 3) & ~size_t(3);
    ASSERT_LE(at + 18, t.size()) << i;
    ids.insert(Get16Le(&t[at + 16]));
    at += 18;
    if (Get16Le(&t[at]) == 0xFFFF) classes.insert(Get16Le(&t[at + 2]));
    at = SkipName(t, at);  // class
    at = SkipName(t, at);  // text
    at += 2 + Get16Le(&t[at]);  // creation data
  }
  EXPECT_EQ(at, t.size());
  for (unsigned id : res_ids_psui_check::kPaperControls) EXPECT_EQ(ids.count(id), 1u) << id;
  EXPECT_EQ(classes, (std::set<unsigned>{0x80, 0x81, 0x82, 0x85}));  // button, edit, static, combo box
}

TEST_F(LanguageTest, TheSheetIconAndTheAdministratorMark) {
  std::vector<BYTE> group = Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_PS_SHEET));
  ASSERT_EQ(group.size(), 20u);
  EXPECT_EQ(Get16Le(&group[2]), 1u);   // icons
  EXPECT_EQ(Get16Le(&group[4]), 1u);   // one image
  EXPECT_EQ(group[6], 16);             // 16 x 16
  const DWORD bytes = Get32Le(&group[14]);
  std::vector<BYTE> image = Resource(RT_ICON, MAKEINTRESOURCEW(Get16Le(&group[18])));
  EXPECT_EQ(image.size(), bytes);
  EXPECT_EQ(Get32Le(&image[0]), 40u);
  EXPECT_EQ(Get32Le(&image[8]), 32u);  // both masks
  for (const char16_t* name : {u"ADMIN1", u"ADMIN2"}) {
    std::vector<BYTE> dib = Resource(RT_BITMAP, name);
    ASSERT_EQ(dib.size(), 112u) << Narrow(name);
    EXPECT_EQ(Get32Le(&dib[4]), 16u);
    EXPECT_EQ(Get16Le(&dib[14]), 1u);
  }
}

}  // namespace
