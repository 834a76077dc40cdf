// The shared font helpers and the font summary file over bytes in memory;
// see fontsummary.h.
#include "common/fontsummary.h"

#include <algorithm>
#include <cstring>

#include "byteorder.h"

namespace {

// With at most nine texts of 64 bytes each, the first entry of a new file starts no more than 576
// bytes behind the head.
constexpr size_t kMostTexts = 9;
constexpr size_t kTextBytes = 64;

// Only the letters A to Z are folded, so the result does not depend on the locale and other
// characters must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
WCHAR LowerW(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c; }

// Offsets in a PCLDEVMODE image.
constexpr size_t kDeviceName = offsetof(PCLDEVMODE, dmPublic) + offsetof(DEVMODEW, dmDeviceName);
constexpr size_t kSpecVersion = offsetof(PCLDEVMODE, dmPublic) + offsetof(DEVMODEW, dmSpecVersion);
constexpr size_t kFields = offsetof(PCLDEVMODE, dmPublic) + offsetof(DEVMODEW, dmFields);
constexpr size_t kPrintQuality = offsetof(PCLDEVMODE, dmPublic) + offsetof(DEVMODEW, dmPrintQuality);
constexpr size_t kPrivateMarker = offsetof(PCLDEVMODE, privateMarker);
constexpr size_t kPagesPerSheet = offsetof(PCLDEVMODE, pagesPerSheetIndex);
constexpr size_t kModelName = offsetof(PCLDEVMODE, modelName);
// Keys are stored as raw structure images, so a changed layout would compare the wrong bytes of
// old entries; these checks stop the build instead.
static_assert(kDeviceName == 0 && kSpecVersion == 64 && kFields == 72 && kPrintQuality == 90);
static_assert(kPrivateMarker == 304 && kPagesPerSheet == 605 && kModelName == 308);
// The model record's words that shape the list: resident fonts, resolutions, font capabilities.
constexpr size_t kKeyWords[] = {352, 358, 392};

// Appends n bytes at p (resized and copied: a range insert would bind the
// standard library's range helpers into the DLL's exports).
void Append(std::vector<BYTE>* out, const BYTE* p, size_t n) {
  // An empty span may have a null pointer, which memcpy must not get even for zero bytes. The
  // source must not lie inside *out, since the resize can move its storage.
  if (n == 0) return;
  size_t at = out->size();
  out->resize(at + n);
  std::memcpy(out->data() + at, p, n);
}

}  // namespace

const BYTE* FindFontInfoItem(const BYTE* info, size_t size, WORD type, WORD* dataSize) {
  if (info == nullptr || size < 4 || type < 1 || type > 3) return nullptr;
  // The total stored in the list is capped by the real length, so neither can lead a read past the
  // other. A total below 4 skips the loop.
  size_t total = std::min<size_t>(Get16Le(info), size);
  size_t at = 4;
  while (at + 4 <= total) {
    WORD itemType = Get16Le(info + at);
    WORD itemSize = Get16Le(info + at + 2);
    // The loop condition keeps the subtraction from wrapping; an item that ends exactly at the
    // total is still accepted.
    if (itemSize > total - at - 4) return nullptr;
    if (itemType == type) {
      if (dataSize != nullptr) *dataSize = itemSize;
      return info + at + 4;
    }
    // Each step is at least 4 bytes, so an item without data cannot stall the loop. An item at 4
    // with 2 data bytes puts the next at 10.
    at += 4 + static_cast<size_t>(itemSize);
  }
  return nullptr;
}

WORD GetSymbolSetValue(std::string_view s) {
  // The shortest match is four characters long: escape, parenthesis, one digit and the letter.
  for (size_t i = 0; i + 3 < s.size(); ++i) {
    if (s[i] != '\x1b' || s[i + 1] != '(') continue;
    size_t j = i + 2;
    unsigned number = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9' && number <= 2047) number = number * 10 + (s[j++] - '0');
    // The search goes on at the next character after no digit, too large a number, or a missing or
    // lower-case letter. The limit keeps the result in 16 bits: 2047 x 32 + 26 is 65530.
    if (j == i + 2 || number > 2047 || j >= s.size() || s[j] < 'A' || s[j] > 'Z') continue;
    return static_cast<WORD>(number * 32 + (s[j] - 64));
  }
  return 0;
}

SHORT MulDivShort(SHORT value, int numerator, int denominator) {
  if (denominator == 0) return value;
  // MulDiv rounds to the nearest value, so 7 x 300 / 600 gives 4. The cast keeps the low 16 bits
  // without clamping: 40000 becomes -25536.
  return static_cast<SHORT>(MulDiv(value, numerator, denominator));
}

bool SameFontKey(const BYTE* a, const BYTE* b) {
  for (size_t i = 0; i < CCHDEVICENAME; ++i) {
    // The characters are read as byte pairs, so the images need no alignment.
    WCHAR x = static_cast<WCHAR>(Get16Le(a + kDeviceName + 2 * i)), y = static_cast<WCHAR>(Get16Le(b + kDeviceName + 2 * i));
    if (LowerW(x) != LowerW(y)) return false;
    // Both names end here, as x and y were just found equal; whatever follows the terminator in
    // the fixed field is ignored.
    if (x == 0) break;
  }
  // dmSpecVersion, dmDriverVersion, dmSize, dmDriverExtra.
  if (std::memcmp(a + kSpecVersion, b + kSpecVersion, 8) != 0) return false;
  // An image without the flag matches nothing, not even an identical copy of itself.
  if (!(Get32Le(a + kFields) & DM_PRINTQUALITY) || !(Get32Le(b + kFields) & DM_PRINTQUALITY)) return false;
  if (Get16Le(a + kPrintQuality) != Get16Le(b + kPrintQuality)) return false;
  if (Get16Le(a + kPrivateMarker) != Get16Le(b + kPrivateMarker)) return false;
  // Only zero against nonzero counts: 1 and 3 can share a list, 0 and 1 cannot.
  if ((a[kPagesPerSheet] == 0) != (b[kPagesPerSheet] == 0)) return false;
  for (size_t i = 0; i < sizeof(PCLDEVMODE::modelName); ++i) {
    char x = static_cast<char>(a[kModelName + i]), y = static_cast<char>(b[kModelName + i]);
    if (Lower(x) != Lower(y)) return false;
    if (x == 0) break;
  }
  for (size_t off : kKeyWords) {
    if (Get16Le(a + off) != Get16Le(b + off)) return false;
  }
  return true;
}

bool FontSummaryHeadValid(std::span<const BYTE> file) {
  if (file.size() < kFontSummaryHeadSize) return false;
  if (std::memcmp(file.data(), kFontSummaryVersion, kFontSummaryVersionSize) != 0) return false;
  if (Get16Le(file.data() + 18) != kFontSummaryKeySize) return false;
  DWORD first = Get32Le(file.data() + 24);
  // An offset equal to the file size is allowed and leaves no room for entries. The upper limit is
  // also what lets the walk subtract the offset from the size without wrapping.
  return first >= kFontSummaryHeadSize && first <= file.size();
}

namespace {

// Calls visit(entryOffset, listOffset, listSize) for each whole entry the
// head counts; stops at the first one that runs past the file (false) or
// when visit answers true.
template <class Visit>
bool FontSummaryWalk(std::span<const BYTE> file, Visit visit) {
  if (!FontSummaryHeadValid(file)) return false;
  size_t count = Get16Le(file.data() + 20);
  size_t at = Get32Le(file.data() + 24);
  for (size_t i = 0; i < count; ++i) {
    // The position never passes the end of the file, so this subtraction and the one for the list
    // size cannot wrap.
    if (file.size() - at < kFontSummaryEntryHead) return false;
    size_t listSize = Get32Le(file.data() + at + sizeof(PCLDEVMODE));
    size_t list = at + kFontSummaryEntryHead;
    if (listSize > file.size() - list) return false;
    if (visit(at, list, listSize)) return true;
    at = list + listSize;
  }
  // Reaching the end of the count gives the same answer as a damaged entry, so callers cannot tell
  // the two apart.
  return false;
}

}  // namespace

bool FontSummaryFind(std::span<const BYTE> file, const BYTE* key, FontSummaryHit* hit) {
  // The walk stops at the first match, so an entry nearer the front wins; *hit stays untouched
  // when nothing matches.
  return FontSummaryWalk(file, [&](size_t entry, size_t list, size_t listSize) {
    if (!SameFontKey(file.data() + entry, key)) return false;
    *hit = FontSummaryHit{entry, list, listSize};
    return true;
  });
}

std::vector<BYTE> FontSummaryStore(std::span<const BYTE> file, const BYTE* key, std::span<const BYTE> list,
                                        std::span<const std::string_view> texts) {
  std::vector<BYTE> out;
  struct Kept {
    size_t at, size;
  };
  std::vector<Kept> kept;
  if (FontSummaryHeadValid(file)) {
    size_t first = Get32Le(file.data() + 24);
    Append(&out, file.data(), first);
    // A list above the budget gives 0 rather than a wrapped difference, and the walk below then
    // stops at its first entry.
    size_t budget = list.size() > kFontSummaryBudget ? 0 : kFontSummaryBudget - list.size();
    size_t used = first;
    FontSummaryWalk(file, [&](size_t entry, size_t, size_t listSize) {
      size_t size = kFontSummaryEntryHead + listSize;
      // Answering true ends the walk, so the first entry that does not fit drops all behind it,
      // even smaller ones. Entries near the front therefore survive longest.
      if (used + size >= budget) return true;
      // An entry for the same key is passed over without adding to the used size, which leaves its
      // room to later entries.
      if (!SameFontKey(file.data() + entry, key)) kept.push_back(Kept{entry, size}), used += size;
      return false;
    });
  } else {
    out.assign(kFontSummaryHeadSize, 0);
    std::memcpy(out.data(), kFontSummaryVersion, kFontSummaryVersionSize);
    Put16Le(out.data() + 18, kFontSummaryKeySize);
    for (size_t i = 0; i < texts.size() && i < kMostTexts; ++i) {
      // Texts are written back to back without terminator or padding.
      std::string_view t = texts[i].substr(0, kTextBytes);
      Append(&out, reinterpret_cast<const BYTE*>(t.data()), t.size());
    }
    // The offset can be set only after the texts: texts of 10 and 70 bytes put the first entry 74
    // bytes behind the head.
    Put32Le(out.data() + 24, static_cast<uint32_t>(out.size()));
  }
  size_t at = out.size();
  out.resize(at + kFontSummaryEntryHead);
  std::memcpy(out.data() + at, key, sizeof(PCLDEVMODE));
  Put32Le(out.data() + at + sizeof(PCLDEVMODE), static_cast<uint32_t>(list.size()));
  Append(&out, list.data(), list.size());
  // The kept offsets refer to the input file, which must stay unchanged until these copies are
  // done.
  for (const Kept& k : kept) Append(&out, file.data() + k.at, k.size);
  // The count is written last because it also replaces the old one in a copied head; the added 1
  // is the new entry.
  Put16Le(out.data() + 20, static_cast<uint16_t>(kept.size() + 1));
  return out;
}

std::vector<BYTE> FontSummaryMoveToFront(std::span<const BYTE> file, size_t entry) {
  std::vector<BYTE> out;
  // Copying the whole file first leaves the head, the texts and the entries behind the moved one
  // in place.
  Append(&out, file.data(), file.size());
  if (!FontSummaryHeadValid(file)) return out;
  size_t first = Get32Le(file.data() + 24);
  // An entry already in front needs no move, so the plain copy goes back.
  if (entry <= first || entry > file.size() - kFontSummaryEntryHead) return out;
  size_t listSize = Get32Le(file.data() + entry + sizeof(PCLDEVMODE));
  if (listSize > file.size() - entry - kFontSummaryEntryHead) return out;
  size_t size = kFontSummaryEntryHead + listSize;
  // The entry's bytes go to the first-entry offset; the entries before it follow.
  std::memcpy(out.data() + first, file.data() + entry, size);
  // Both copies read from the input, so overlapping ranges do no harm. With first 100, entry 300
  // and size 50, bytes 100 to 299 land at 150 to 349, and those from 350 on stay.
  std::memcpy(out.data() + first + size, file.data() + first, entry - first);
  return out;
}
