// The fixture of papertest.h: the registered module, the installed printer,
// forms of the forms database, list records and readers of the blocks.
#include "tests/pclpaper/papertest.h"

#include <cstring>

#include "pclui/model/tables/modeldb.h"
#include "tests/support/spooltest.h"

// Sets up and closes the printer shared by the paper tests, builds list records and unpacks the
// blocks that enumerations return. The base fixture is set up first and torn down last, so the
// printer handle lives inside it. A failed installation skips the test body but still runs
// TearDown, hence its null check.
void PaperTest::SetUp() {
  ModelTest::SetUp();
  PlatSetCurrentUser(nullptr, TRUE);
  printer_ = InstallTestPrinter(u"Tvr Papers", u"Torvane PCL Driver");
  ASSERT_NE(printer_, nullptr);
}

void PaperTest::TearDown() {
  if (printer_ != nullptr) ClosePrinter(printer_);
  ModelTest::TearDown();
}

void PaperTest::AddUserForm(const char16_t* name, LONG cx, LONG cy, DWORD flags) {
  FORM_INFO_1W form{};
  form.Flags = flags;
  form.pName = const_cast<LPWSTR>(name);
  form.Size = {cx, cy};
  form.ImageableArea = {0, 0, cx, cy};
  // A fatal assertion in a helper leaves just the helper; the calling test goes on without the
  // form.
  ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form))) << Narrow(name) << " " << GetLastError();
}

USERPAPERREC MakeUserPaper(const char* name, WORD flags, WORD width, WORD length, WORD margin) {
  USERPAPERREC paper{};
  std::strncpy(paper.name, name, sizeof paper.name - 1);
  paper.paper = 0;
  paper.flags = flags;
  paper.width = width;
  paper.length = length;
  for (int v = 0; v < 4; ++v) {
    // Odd variants are landscape and exchange the two sizes. `margin` must not exceed half of
    // either side, or the WORD subtraction wraps.
    const bool landscape = (v & 1) != 0;
    const WORD margins[4] = {static_cast<WORD>((landscape ? length : width) - 2 * margin),
                             static_cast<WORD>((landscape ? width : length) - 2 * margin), margin, margin};
    for (int i = 0; i < 4; ++i) Put16Le(paper.margins + 8 * v + 2 * i, margins[i]);
  }
  return paper;
}

ASSOCFORMREC MakeAssocForm(const char* name, WORD paper) {
  ASSOCFORMREC form{};
  std::strncpy(form.name, name, sizeof form.name - 1);
  form.paper = paper;
  return form;
}

std::vector<std::string> TakeNameSlots(HGLOBAL block, size_t count) {
  std::vector<std::string> names;
  std::vector<char> bytes = TakeBlock<char>(block, count * 64);
  // TakeBlock returns nothing for a block smaller than `count` slots, and the size condition then
  // ends the loop at once.
  for (size_t i = 0; i < count && bytes.size() >= (i + 1) * 64; ++i)
    names.emplace_back(bytes.data() + 64 * i, strnlen(bytes.data() + 64 * i, 64));
  return names;
}

std::vector<std::string> TakeNameList(HGLOBAL block) {
  std::vector<std::string> names;
  if (block == nullptr) return names;
  const char* data = static_cast<const char*>(GlobalLock(block));
  const size_t size = GlobalSize(block);
  for (size_t at = 0; data != nullptr && at < size && data[at] != '\0';) {
    // The search stops at the block's end, so a last name without a terminator is still read
    // within bounds.
    const size_t length = strnlen(data + at, size - at);
    names.emplace_back(data + at, length);
    at += length + 1;
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return names;
}
