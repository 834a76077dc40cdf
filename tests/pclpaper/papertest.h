// Test support for the paper tests: a fixture with VJKEW2DA's resources
// registered and one installed printer, and helpers that add forms and list
// entries and read the blocks the enumerations hand back.
#pragma once

#include <string>
#include <vector>

#include "pclui/model/lists/lists.h"
#include "tests/support/modeltest.h"

// The printer every test of this program uses.
inline constexpr char kPaperPrinter[] = "Tvr Papers";

class PaperTest : public ModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Adds a form of `flags` (FORM_USER or FORM_PRINTER) to the forms
  // database, `cx` x `cy` thousandths of a millimetre.
  void AddUserForm(const char16_t* name, LONG cx, LONG cy, DWORD flags = FORM_USER);
  HANDLE printer_ = nullptr;
};

// A user paper of `width` x `length` (1/1200 inch) whose four variants keep
// margins `margin` all round, with the landscape variants turned.
USERPAPERREC MakeUserPaper(const char* name, WORD flags, WORD width, WORD length, WORD margin);
// A custom form named `name` on paper `paper`, without overlays.
ASSOCFORMREC MakeAssocForm(const char* name, WORD paper);

// The contents of a movable block handed back by an enumeration (which is
// freed): `count` values of T.
template <typename T>
std::vector<T> TakeBlock(HGLOBAL block, size_t count) {
  std::vector<T> values;
  if (block == nullptr) return values;
  const T* data = static_cast<const T*>(GlobalLock(block));
  if (data != nullptr && GlobalSize(block) >= count * sizeof(T)) values.assign(data, data + count);
  GlobalUnlock(block);
  GlobalFree(block);
  return values;
}
// The names of a block of 64-byte slots (which is freed): `count` slots.
std::vector<std::string> TakeNameSlots(HGLOBAL block, size_t count);
// The names of a block of terminated names ended by an empty one (freed).
std::vector<std::string> TakeNameList(HGLOBAL block);
