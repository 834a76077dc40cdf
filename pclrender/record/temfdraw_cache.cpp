// The recorder's object handle caches: fonts, brushes and pens of a page (or
// of a job in the metafile language) and the glyph fonts of the metafile
// language, each 64 entries aged by use; a full cache deletes its oldest
// object in the stream before the slot is reused.
#include <cstring>

#include "pclrender/record/temfdraw.h"

namespace {

enum CacheIndex : int { kFonts = 0, kBrushes = 1, kPens = 2 };

TEMFCACHEENTRY* CacheEntries(PDEV* pdev, int cache) {
  if (pdev->pRecBuffer == nullptr) return nullptr;
  return static_cast<TEMFCACHEENTRY*>(pdev->pRecBuffer) + cache * kTemfCacheEntries;
}

WORD* CacheCount(PDEV* pdev, int cache) {
  switch (cache) {
    case kFonts: return &pdev->cFontCache;
    case kBrushes: return &pdev->cBrushCache;
    default: return &pdev->cPenCache;
  }
}

// A hit: the entry becomes the youngest, the ones younger than it age by 1.
template <typename Entry>
void RenewAge(Entry* entries, WORD count, WORD hit) {
  const WORD old = entries[hit].wAge;
  for (WORD i = 0; i < count; ++i) {
    if (i != hit && entries[i].wAge < old) entries[i].wAge = static_cast<WORD>(entries[i].wAge + 1);
  }
  entries[hit].wAge = 1;
}

// The slot of a new entry: a free one, or the oldest of a full cache after
// its object is deleted in the stream. Every other entry ages by 1 and the
// new one is the youngest. -1 when the deletion cannot be written.
template <typename Entry>
int TakeSlot(PDEV* pdev, Entry* entries, WORD* count) {
  int slot = *count;
  if (*count >= kTemfCacheEntries) {
    slot = 0;
    for (WORD i = 0; i < *count; ++i) {
      if (entries[i].wAge > entries[slot].wAge) slot = i;
    }
    if (!TemfWriteValueRecord(pdev, EMR_DELETEOBJECT, entries[slot].dwHandle)) return -1;
  } else {
    *count = static_cast<WORD>(*count + 1);
  }
  for (WORD i = 0; i < *count; ++i) entries[i].wAge = static_cast<WORD>(entries[i].wAge + 1);
  entries[slot].wAge = 1;
  return slot;
}

DWORD FindHandle(PDEV* pdev, int cache, DWORD key1, DWORD key2) {
  TEMFCACHEENTRY* entries = CacheEntries(pdev, cache);
  if (entries == nullptr) return 0;
  const WORD count = *CacheCount(pdev, cache);
  for (WORD i = 0; i < count && i < kTemfCacheEntries; ++i) {
    if (entries[i].dwKey1 == key1 && entries[i].dwKey2 == key2) {
      RenewAge(entries, count, i);
      return entries[i].dwHandle;
    }
  }
  return 0;
}

BOOL AddHandle(PDEV* pdev, int cache, DWORD key1, DWORD key2, DWORD handle) {
  TEMFCACHEENTRY* entries = CacheEntries(pdev, cache);
  if (entries == nullptr) return FALSE;
  const int slot = TakeSlot(pdev, entries, CacheCount(pdev, cache));
  if (slot < 0) return FALSE;
  entries[slot].dwHandle = handle;
  entries[slot].dwKey1 = key1;
  entries[slot].dwKey2 = key2;
  return TRUE;
}

void DeleteHandles(PDEV* pdev, int cache) {
  TEMFCACHEENTRY* entries = CacheEntries(pdev, cache);
  WORD* count = CacheCount(pdev, cache);
  if (entries != nullptr) {
    for (WORD i = 0; i < *count && i < kTemfCacheEntries; ++i) {
      TemfWriteValueRecord(pdev, EMR_DELETEOBJECT, entries[i].dwHandle);
    }
    std::memset(entries, 0, kTemfCacheEntries * sizeof(TEMFCACHEENTRY));
  }
  *count = 0;
}

TEMFGLYPHFONT* GlyphFonts(PDEV* pdev) { return static_cast<TEMFGLYPHFONT*>(pdev->pGlyphCache); }

}  // namespace

DWORD FindFontHandle(PDEV* pdev, DWORD uniq) { return FindHandle(pdev, kFonts, 0, uniq); }
BOOL AddFontHandle(PDEV* pdev, DWORD uniq, DWORD handle) { return AddHandle(pdev, kFonts, 0, uniq, handle); }
DWORD FindBrushHandle(PDEV* pdev, DWORD kind, DWORD value) { return FindHandle(pdev, kBrushes, kind, value); }
BOOL AddBrushHandle(PDEV* pdev, DWORD kind, DWORD value, DWORD handle) {
  return AddHandle(pdev, kBrushes, kind, value, handle);
}
DWORD FindPenHandle(PDEV* pdev, DWORD width, DWORD colour) { return FindHandle(pdev, kPens, width, colour); }
BOOL AddPenHandle(PDEV* pdev, DWORD width, DWORD colour, DWORD handle) {
  return AddHandle(pdev, kPens, width, colour, handle);
}

TEMFGLYPHFONT* FindGlyphFont(PDEV* pdev, DWORD uniq) {
  TEMFGLYPHFONT* fonts = GlyphFonts(pdev);
  if (fonts == nullptr) return nullptr;
  const WORD count = pdev->cGlyphFonts;
  for (WORD i = 0; i < count && i < kTemfCacheEntries; ++i) {
    if (fonts[i].dwKey == uniq) {
      RenewAge(fonts, count, i);
      return &fonts[i];
    }
  }
  return nullptr;
}

TEMFGLYPHFONT* AddGlyphFont(PDEV* pdev, DWORD uniq, DWORD handle) {
  TEMFGLYPHFONT* fonts = GlyphFonts(pdev);
  if (fonts == nullptr) return nullptr;
  const int slot = TakeSlot(pdev, fonts, &pdev->cGlyphFonts);
  if (slot < 0) return nullptr;
  TEMFGLYPHFONT* font = &fonts[slot];
  font->dwHandle = handle;
  font->dwKey = uniq;
  std::memset(font->awSent, 0, sizeof font->awSent);
  return font;
}

bool IsGlyphSent(const TEMFGLYPHFONT* font, HGLYPH hg) {
  if (hg > 0xFFFF) return false;
  return (font->awSent[hg / 16] & (1u << (15 - hg % 16))) != 0;
}

void MarkGlyphSent(TEMFGLYPHFONT* font, HGLYPH hg) {
  if (hg > 0xFFFF) return;
  font->awSent[hg / 16] = static_cast<WORD>(font->awSent[hg / 16] | (1u << (15 - hg % 16)));
}

void DeleteGlyphFonts(PDEV* pdev) {
  TEMFGLYPHFONT* fonts = GlyphFonts(pdev);
  if (fonts != nullptr) {
    for (WORD i = 0; i < pdev->cGlyphFonts && i < kTemfCacheEntries; ++i) {
      TemfWriteValueRecord(pdev, EMR_DELETEOBJECT, fonts[i].dwHandle);
    }
    std::memset(fonts, 0, kPdevGlyphCache);
  }
  pdev->cGlyphFonts = 0;
}

void DeleteBrushHandles(PDEV* pdev) { DeleteHandles(pdev, kBrushes); }

void DeletePenHandles(PDEV* pdev) {
  DeleteHandles(pdev, kPens);
  TemfForgetPen(pdev);
}
