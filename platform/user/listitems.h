// Inside the user area: the items of a list box or of a combo box's list:
// texts (or, for owner-drawn lists without strings, the item data), item
// data, selection marks, sorted insertion and the searches of FINDSTRING.
#pragma once

#include <string>
#include <vector>

#include "win/windef.h"

namespace tvr {

struct ListItem {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

struct ListItems {
  std::vector<ListItem> items;
  bool hasStrings = true;  // false: owner-drawn without strings, the "text" is the data
  bool sorted = false;

  // Adds at the sorted place (or the end); answers the index.
  int Add(LPARAM lParam);
  // Inserts at `index` (-1: the end, past the end fails with -1).
  int Insert(WPARAM index, LPARAM lParam);
  // The first item after `after` (-1: from the start), wrapping, whose text
  // begins with (exact: equals) `what` without regard to case; -1 for none.
  int Find(WPARAM after, LPARAM what, bool exact) const;
  bool Valid(WPARAM index) const { return index < items.size(); }
  // The item's text into a buffer (the units copied, -1 for a bad index),
  // or for a list without strings its data as a 4-byte value.
  LRESULT Text(WPARAM index, LPARAM buffer) const;
  LRESULT TextLength(WPARAM index) const;
};

}  // namespace tvr
