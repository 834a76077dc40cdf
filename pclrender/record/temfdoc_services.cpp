// The page set-up services of escapes 16376 to 16383, for the print processor
// that plays a recorded job back: page formats of a PCLDEVMODE, DEVMODE copy
// and comparison, and the comparison, merge and normalisation of page set-up
// records (106). Every input is outside bytes: each size and offset is
// checked before it is read, and nothing is written on a refused call.
#include <cstddef>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "pclrender/record/temfdoc_impl.h"

namespace {

constexpr ULONG kDone = 1;
constexpr ULONG kRefused = static_cast<ULONG>(-1);
constexpr ULONG kDevmodeSize = sizeof(PCLDEVMODE);
constexpr ULONG kFormatAnswer = 32;
constexpr ULONG kWordBefore = 4;
constexpr DWORD kSetupHead = 20;
constexpr DWORD kItemHead = 8;

// Item ids the services read.
constexpr DWORD kItemOrientation = 1;
constexpr DWORD kItemPrintable = 3;
constexpr DWORD kItemPage = 4;
constexpr DWORD kItemCopies = 5;
constexpr DWORD kItemSource = 6;
constexpr DWORD kItemResolution = 7;
constexpr DWORD kItemColour = 8;
constexpr DWORD kItemMedia = 11;
constexpr DWORD kItemQuality = 21;
constexpr DWORD kItemMerged22 = 22;
constexpr DWORD kItemUnusualRop = 28;

LONG Signed16(const BYTE* at) { return static_cast<SHORT>(Get16Le(at)); }

// The device resolution of a PCLDEVMODE's bytes: dmPrintQuality when
// positive, else the quality code -1 (draft) to -4 (high) through the
// resolution list (an empty entry falls back to the next higher one).
DWORD DevmodeResolution(const BYTE* dm) {
  const LONG quality = Signed16(dm + offsetof(DEVMODEW, dmPrintQuality));
  if (quality > 0) return static_cast<DWORD>(quality);
  int entry = quality >= -3 ? static_cast<int>(quality) + 4 : 0;
  const BYTE* list = dm + offsetof(PCLDEVMODE, resolutions);
  while (entry > 0 && Get16Le(list + 2 * entry) == 0) --entry;
  return Get16Le(list + 2 * entry);
}

ULONG PageFormatInfo(ULONG cjIn, const BYTE* in, ULONG cjOut, BYTE* out, size_t formatAt) {
  if (in == nullptr || out == nullptr || cjIn != kDevmodeSize || cjOut != kFormatAnswer) return kRefused;
  const BYTE* pf = in + formatAt;
  const LONG left = Signed16(pf + offsetof(PAGEFORMAT, leftMargin));
  const LONG top = Signed16(pf + offsetof(PAGEFORMAT, topMargin));
  const LONG values[8] = {Signed16(pf + offsetof(PAGEFORMAT, paperWidth)),
                          Signed16(pf + offsetof(PAGEFORMAT, paperLength)),
                          left,
                          top,
                          left + Signed16(pf + offsetof(PAGEFORMAT, printableWidth)) - 1,
                          top + Signed16(pf + offsetof(PAGEFORMAT, printableLength)) - 1,
                          Signed16(in + offsetof(DEVMODEW, dmDefaultSource)),
                          static_cast<LONG>(DevmodeResolution(in))};
  for (int i = 0; i < 8; ++i) Put32Le(out + 4 * i, static_cast<DWORD>(values[i]));
  return kDone;
}

// One page set-up record within outside bytes, with its item list bounded
// by the record.
struct SETUPVIEW {
  BYTE* at = nullptr;  // the record (writable in the output copies)
  DWORD size = 0;
};

// The record at `at` within `available` bytes; FALSE when its size field
// is below the head or runs past the bytes.
bool ViewSetup(BYTE* at, DWORD available, SETUPVIEW* view) {
  if (available < kSetupHead) return false;
  const DWORD size = Get32Le(at + 4);
  if (size < kSetupHead || size > available) return false;
  view->at = at;
  view->size = size;
  return true;
}

// The items of the record, in order: {offset of the item's value, value
// bytes, id}. The walk stops at the end item, at the record's end and at an
// item whose size is below 8 or runs past the record.
struct ITEMREF {
  DWORD id;
  DWORD valueAt;
  DWORD valueSize;
};
std::vector<ITEMREF> Items(const SETUPVIEW& view) {
  std::vector<ITEMREF> items;
  DWORD at = Get32Le(view.at + 16);
  while (at >= kSetupHead && at <= view.size - kItemHead) {
    const DWORD id = Get32Le(view.at + at);
    const DWORD size = Get32Le(view.at + at + 4);
    if (id == 0 || size < kItemHead || size > view.size - at) break;
    items.push_back({id, at + kItemHead, size - kItemHead});
    at += size;
  }
  return items;
}

// Value word `word` of the first item `id`; FALSE when the record has none.
bool ItemWord(const SETUPVIEW& view, const std::vector<ITEMREF>& items, DWORD id, DWORD word, DWORD* value) {
  for (const ITEMREF& item : items) {
    if (item.id == id && item.valueSize >= 4 * (word + 1)) {
      *value = Get32Le(view.at + item.valueAt + 4 * word);
      return true;
    }
  }
  return false;
}

// The first values of all items `id` in order (absent items give none).
std::vector<DWORD> ItemValues(const SETUPVIEW& view, const std::vector<ITEMREF>& items, DWORD id) {
  std::vector<DWORD> values;
  for (const ITEMREF& item : items) {
    if (item.id == id && item.valueSize >= 4) values.push_back(Get32Le(view.at + item.valueAt));
  }
  return values;
}

bool SameItem(const SETUPVIEW& a, const std::vector<ITEMREF>& ia, const SETUPVIEW& b,
              const std::vector<ITEMREF>& ib, DWORD id) {
  return ItemValues(a, ia, id) == ItemValues(b, ib, id);
}

// The page sizes agree: item 4's width and height equal, or crosswise when
// the two orientations differ. A record without item 4 agrees with none.
bool SamePageSize(const SETUPVIEW& a, const std::vector<ITEMREF>& ia, const SETUPVIEW& b,
                  const std::vector<ITEMREF>& ib) {
  DWORD wa = 0, ha = 0, wb = 0, hb = 0, oa = 0, ob = 0;
  if (!ItemWord(a, ia, kItemPage, 2, &wa) || !ItemWord(a, ia, kItemPage, 3, &ha) ||
      !ItemWord(b, ib, kItemPage, 2, &wb) || !ItemWord(b, ib, kItemPage, 3, &hb)) {
    return false;
  }
  const bool hasA = ItemWord(a, ia, kItemOrientation, 0, &oa);
  const bool hasB = ItemWord(b, ib, kItemOrientation, 0, &ob);
  const bool turned = hasA != hasB || oa != ob;
  return turned ? wa == hb && ha == wb : wa == wb && ha == hb;
}

void SwapWords(BYTE* a, BYTE* b) {
  const DWORD first = Get32Le(a);
  Put32Le(a, Get32Le(b));
  Put32Le(b, first);
}

// The merge rule of one item over the records after the first.
enum MERGERULE { kMergeLargest, kMergeAnyOne, kMergeSmallest, kMergeCommon };
struct MERGEITEM {
  DWORD id;
  MERGERULE rule;
};
constexpr MERGEITEM kMergeItems[] = {{kItemColour, kMergeLargest},
                                     {kItemUnusualRop, kMergeAnyOne},
                                     {kItemQuality, kMergeSmallest},
                                     {kItemMerged22, kMergeCommon}};
constexpr DWORD kMergeDifferent = 4;

}  // namespace

ULONG GetPageFormatInfo(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut) {
  return PageFormatInfo(cjIn, pvIn, cjOut, pvOut, offsetof(PCLDEVMODE, pageFormats));
}

ULONG GetLastPageFormatInfo(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut) {
  return PageFormatInfo(cjIn, pvIn, cjOut, pvOut, offsetof(PCLDEVMODE, pageFormats) + 3 * sizeof(PAGEFORMAT));
}

ULONG CopyDevmode(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut) {
  if (pvIn == nullptr || pvOut == nullptr || cjIn < kWordBefore + kDevmodeSize || cjOut != kWordBefore + kDevmodeSize) {
    return kRefused;
  }
  std::memmove(pvOut + kWordBefore, pvIn + kWordBefore, kDevmodeSize);
  return kDone;
}

ULONG CompareDevmodes(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut) {
  if (pvIn == nullptr || pvOut == nullptr || cjIn != kWordBefore + 2 * kDevmodeSize || cjOut != 4) return kRefused;
  const BYTE* a = pvIn + kWordBefore;
  const BYTE* b = a + kDevmodeSize;
  struct FIELD {
    size_t at;
    size_t width;
  };
  static constexpr FIELD kFields[] = {{offsetof(DEVMODEW, dmPaperSize), 2},   {offsetof(DEVMODEW, dmPaperLength), 2},
                                      {offsetof(DEVMODEW, dmPaperWidth), 2},  {offsetof(DEVMODEW, dmDefaultSource), 2},
                                      {offsetof(PCLDEVMODE, printQuality), 1}, {offsetof(DEVMODEW, dmPrintQuality), 2},
                                      {offsetof(DEVMODEW, dmMediaType), 4}};
  bool same = true;
  for (const FIELD& field : kFields) same = same && std::memcmp(a + field.at, b + field.at, field.width) == 0;
  Put32Le(pvOut, same ? 1 : 0);
  return kDone;
}

ULONG ComparePageSetups(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut) {
  if (pvIn == nullptr || pvOut == nullptr || cjIn < 8 || cjOut != 4) return kRefused;
  BYTE* bytes = const_cast<BYTE*>(pvIn);
  SETUPVIEW a;
  SETUPVIEW b;
  if (!ViewSetup(bytes + kWordBefore, cjIn - kWordBefore, &a)) return kRefused;
  const DWORD afterA = kWordBefore + a.size;
  if (!ViewSetup(bytes + afterA, cjIn - afterA, &b)) return kRefused;
  const std::vector<ITEMREF> ia = Items(a);
  const std::vector<ITEMREF> ib = Items(b);
  const bool same = SameItem(a, ia, b, ib, kItemSource) && SameItem(a, ia, b, ib, kItemResolution) &&
                    SameItem(a, ia, b, ib, kItemMedia) && SamePageSize(a, ia, b, ib);
  Put32Le(pvOut, same ? 1 : 0);
  return kDone;
}

ULONG MergePageSetups(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut) {
  if (pvIn == nullptr || pvOut == nullptr || cjIn < kWordBefore || cjOut < kWordBefore) return kRefused;
  BYTE* bytes = const_cast<BYTE*>(pvIn);
  std::vector<SETUPVIEW> records;
  for (DWORD at = kWordBefore; at < cjIn;) {
    SETUPVIEW view;
    if (!ViewSetup(bytes + at, cjIn - at, &view)) return kRefused;
    records.push_back(view);
    at += view.size;
  }
  if (records.empty() || cjOut - kWordBefore < records[0].size) return kRefused;
  std::memmove(pvOut + kWordBefore, records[0].at, records[0].size);
  SETUPVIEW copy{pvOut + kWordBefore, records[0].size};
  const std::vector<ITEMREF> copyItems = Items(copy);
  for (const MERGEITEM& merge : kMergeItems) {
    DWORD value = 0;
    if (!ItemWord(copy, copyItems, merge.id, 0, &value)) continue;
    const DWORD first = value;
    DWORD result = value;
    DWORD carried = value;
    bool allSame = true;
    bool anyOne = false;
    for (size_t r = 1; r < records.size(); ++r) {
      DWORD own = 0;
      if (ItemWord(records[r], Items(records[r]), merge.id, 0, &own)) carried = own;
      if (merge.rule == kMergeLargest && carried > result) result = carried;
      if (merge.rule == kMergeSmallest && carried < result) result = carried;
      if (carried != first) allSame = false;
      if (carried == 1) anyOne = true;
    }
    if (merge.rule == kMergeAnyOne) result = first == 0 && anyOne ? 1 : first;
    if (merge.rule == kMergeCommon) result = allSame ? first : kMergeDifferent;
    for (const ITEMREF& item : copyItems) {
      if (item.id == merge.id && item.valueSize >= 4) {
        Put32Le(copy.at + item.valueAt, result);
        break;
      }
    }
  }
  return kDone;
}

ULONG NormalizePageSetup(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut) {
  if (pvIn == nullptr || pvOut == nullptr || cjOut < cjIn) return 0;
  std::memmove(pvOut, pvIn, cjIn);
  SETUPVIEW view;
  if (cjIn < kWordBefore || !ViewSetup(pvOut + kWordBefore, cjIn - kWordBefore, &view)) return kDone;
  bool turned = false;
  for (const ITEMREF& item : Items(view)) {
    BYTE* value = view.at + item.valueAt;
    if (item.id == kItemOrientation && item.valueSize >= 4) {
      const LONG orientation = static_cast<LONG>(Get32Le(value));
      if (orientation == 2 || orientation == -2) turned = true;
      if (orientation == 2 || orientation == -2 || orientation == -1) Put32Le(value, 1);
    } else if ((item.id == kItemPrintable || item.id == kItemPage) && turned && item.valueSize >= 16) {
      SwapWords(value, value + 4);
      SwapWords(value + 8, value + 12);
    } else if (item.id == kItemCopies && item.valueSize >= 4) {
      Put32Le(value, 1);
    }
  }
  return kDone;
}
