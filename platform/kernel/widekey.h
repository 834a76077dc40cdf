// Hashing and equality of UTF-16 keys for the platform's hashed tables. The
// equality compares the bytes in one call, so a lookup among names that share
// long beginnings costs one comparison of the whole key.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace tvr {

// Whether two names are the same units; a first pass before a lookup without
// regard to case, since callers mostly spell a name as it was stored.
inline bool SameUnits(std::u16string_view a, std::u16string_view b) {
  // An empty view may have no data at all, which memcmp must not be given.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// Both take views as well, so a table is searched by a view without making a
// string of the key first.
struct WideKeyHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view key) const { return std::hash<std::u16string_view>()(key); }
};

struct WideKeyEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return SameUnits(a, b); }
};

}  // namespace tvr
