// The item store of list boxes and combo boxes.
#include "user/listitems.h"

#include <algorithm>

#include "text.h"

namespace tvr {
namespace {

// Stores list items in a vector, where `hasStrings` decides whether an LPARAM is read as a text
// pointer or as the item's number. Add and Insert build the item through Make and differ in how
// they choose its place, while the readers answer -1 for a bad index or a failed search. Folding
// both sides makes sorting and searching ignore case.
ListItem Make(const ListItems& list, LPARAM lParam) {
  ListItem item;
  if (list.hasStrings) {
    if (lParam != 0) item.text = reinterpret_cast<LPCWSTR>(lParam);
  } else {
    item.data = static_cast<ULONG_PTR>(lParam);
  }
  return item;
}

bool Less(const std::u16string& a, const std::u16string& b) { return Fold(a) < Fold(b); }

}  // namespace

int ListItems::Add(LPARAM lParam) {
  ListItem item = Make(*this, lParam);
  size_t at = items.size();
  if (sorted && hasStrings) {
    // Equal texts go after those already there: adding "B" to "a", "b", "c" gives index 2.
    at = static_cast<size_t>(std::upper_bound(items.begin(), items.end(), item,
                                              [](const ListItem& x, const ListItem& y) { return Less(x.text, y.text); }) -
                             items.begin());
  }
  items.insert(items.begin() + static_cast<long>(at), std::move(item));
  return static_cast<int>(at);
}

int ListItems::Insert(WPARAM index, LPARAM lParam) {
  const int i = static_cast<int>(index);
  // -1 becomes the end before the range check, which would refuse it as a huge unsigned value.
  if (i == -1) index = items.size();
  if (index > items.size()) return -1;
  items.insert(items.begin() + static_cast<long>(index), Make(*this, lParam));
  return static_cast<int>(index);
}

int ListItems::Find(WPARAM after, LPARAM what, bool exact) const {
  if (items.empty()) return -1;
  const size_t n = items.size();
  // The item at `after` is tried last: with 3 items and `after` 2, start is 3 and the modulo wraps
  // it to 0.
  const size_t start = static_cast<int>(after) < 0 || after >= n ? 0 : after + 1;
  const std::u16string key = hasStrings && what != 0 ? Fold(View(reinterpret_cast<LPCWSTR>(what))) : std::u16string();
  for (size_t k = 0; k < n; ++k) {
    const size_t i = (start + k) % n;
    if (!hasStrings) {
      if (items[i].data == static_cast<ULONG_PTR>(what)) return static_cast<int>(i);
      continue;
    }
    const std::u16string text = Fold(items[i].text);
    if (exact ? text == key : text.compare(0, key.size(), key) == 0) return static_cast<int>(i);
  }
  return -1;
}

LRESULT ListItems::Text(WPARAM index, LPARAM buffer) const {
  if (!Valid(index) || buffer == 0) return -1;
  if (!hasStrings) {
    *reinterpret_cast<ULONG_PTR*>(buffer) = items[index].data;
    return 4;
  }
  const std::u16string& text = items[index].text;
  auto* out = reinterpret_cast<WCHAR*>(buffer);
  // The buffer must hold TextLength plus one unit for the zero.
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return static_cast<LRESULT>(text.size());
}

LRESULT ListItems::TextLength(WPARAM index) const {
  if (!Valid(index)) return -1;
  return hasStrings ? static_cast<LRESULT>(items[index].text.size()) : 4;
}

}  // namespace tvr
