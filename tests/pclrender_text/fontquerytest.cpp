// The font-query test helpers; see fontquerytest.h.
#include "tests/pclrender_text/fontquerytest.h"

#include <cstring>

namespace {

// Stores the low byte first and drops bits above 16. It writes in place, so the buffer must
// already reach past at + 1.
void Put16(Bytes& b, size_t at, unsigned v) {
  b[at] = static_cast<BYTE>(v);
  b[at + 1] = static_cast<BYTE>(v >> 8);
}
void Put32(Bytes& b, size_t at, DWORD v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
// Returns the offset of the new data within its own area, which is the form the font records
// store.
size_t Append(Bytes& area, const Bytes& data) {
  size_t at = area.size();
  area.insert(area.end(), data.begin(), data.end());
  return at;
}
Bytes Words(const std::vector<WORD>& w) {
  Bytes b(2 * w.size());
  for (size_t i = 0; i < w.size(); ++i) Put16(b, 2 * i, w[i]);
  return b;
}

}  // namespace

// Takes a byte offset and reads two bytes at a time up to a NUL, which must be there to end the
// loop.
std::u16string WideAt(const void* p, size_t at) {
  std::u16string s;
  for (unsigned c; (c = Le16(p, at)) != 0; at += 2) s.push_back(static_cast<char16_t>(c));
  return s;
}

// Steps over each string and its NUL, 2 x (size + 1) bytes, until it meets an empty string. If the
// first string is empty the list is empty.
std::vector<std::u16string> WideListAt(const void* p, size_t at) {
  std::vector<std::u16string> out;
  for (std::u16string s; !(s = WideAt(p, at)).empty(); at += 2 * (s.size() + 1)) out.push_back(s);
  return out;
}

// Builds a list as a 1280-byte header, one 192-byte record for each font, then the strings, tables
// and kerning pairs. The four areas grow separately and are joined at the end, so the stored
// offsets stay relative to their area.
Bytes HandFontList(const std::vector<HandFont>& fonts) {
  const size_t n = fonts.size();
  Bytes records(192 * n), strings, tables, kerns;
  for (size_t i = 0; i < n; ++i) {
    const HandFont& f = fonts[i];
    const size_t r = 192 * i;
    // The offset fields at 4 to 48 start as 0xFFFF, the mark for absent data. The steps below
    // overwrite just those the font has.
    for (size_t field = 4; field <= 48; field += 4) Put32(records, r + field, 0xFFFF);
    Bytes face(f.face.begin(), f.face.end());
    face.push_back(0);
    Put32(records, r + 4, static_cast<DWORD>(Append(strings, face)));
    if (!f.widths.empty()) Put32(records, r + 32, static_cast<DWORD>(Append(tables, Words(f.widths))));
    if (f.signature) {
      Bytes sig(24, 0);
      Put32(sig, 16, f.mask1);
      Put32(sig, 20, f.mask2);
      Put32(records, r + 40, static_cast<DWORD>(Append(tables, sig)));
    }
    if (!f.kerns.empty()) {
      // Each pair takes 8 bytes: three words from the font and a fourth left 0.
      Bytes k(8 * f.kerns.size(), 0);
      for (size_t j = 0; j < f.kerns.size(); ++j)
        for (size_t w = 0; w < 3; ++w) Put16(k, 8 * j + 2 * w, f.kerns[j][w]);
      Put32(records, r + 44, static_cast<DWORD>(Append(kerns, k)));
    }
    if (!f.rangeEnds.empty()) {
      const size_t s = f.rangeEnds.size();
      // Each of the three arrays takes two bytes a range, with a two-byte gap after the ends.
      // Three ranges put the ends at 28, the starts at 36 and the deltas at 42, for 48 bytes in
      // all. The word at 18 is twice the range count.
      Bytes t(30 + 6 * s, 0);
      Put16(t, 18, static_cast<unsigned>(2 * s));
      for (size_t j = 0; j < s; ++j) {
        Put16(t, 28 + 2 * j, f.rangeEnds[j]);
        Put16(t, 30 + 2 * s + 2 * j, f.rangeStarts[j]);
        Put16(t, 30 + 4 * s + 2 * j, f.rangeDeltas[j]);
      }
      Put32(records, r + 48, static_cast<DWORD>(Append(tables, t)));
    }
    Put32(records, r + 56, f.scalable ? 1 : 0);
    Put16(records, r + 60, f.scalable ? f.masterUnits : 0);
    Put16(records, r + 64, 0xFFFF);
    Put16(records, r + 72, 2);
    Put16(records, r + 88, f.points);
    Put16(records, r + 90, 600);
    Put16(records, r + 92, 600);
    Put16(records, r + 94, f.ascent);
    records[r + 100] = f.italic;
    Put16(records, r + 104, f.weight);
    Put16(records, r + 106, f.charSet);
    Put16(records, r + 110, f.pixHeight);
    Put16(records, r + 112, f.pitch);
    Put16(records, r + 114, f.avgWidth);
    Put16(records, r + 116, f.maxWidth);
    // First character in the low byte, last in the high byte: 32 and 255 give 0xFF20.
    Put16(records, r + 118, static_cast<unsigned>(f.first | f.last << 8));
    Put16(records, r + 122, f.ascender);
    Put16(records, r + 124, f.descender);
    // The extended metrics sit inside the record from byte 130, so these offsets are relative to
    // that block.
    Put16(records, r + 130 + 8, 2);                      // etmMinScale
    Put16(records, r + 130 + 10, 999);                   // etmMaxScale
    Put16(records, r + 130 + 48, static_cast<unsigned>(f.kerns.size()));  // etmKernPairs
  }
  Bytes list(1280, 0);
  Put16(list, 0, 1);
  Put32(list, 4, static_cast<DWORD>(n));
  Put32(list, 8, static_cast<DWORD>(strings.size()));
  Put32(list, 12, static_cast<DWORD>(tables.size()));
  Put16(list, 16, 0xFFFF);
  Put32(list, 20, 1);
  // The order is fixed: the string and table sizes in the header are what locate the areas after
  // the records.
  for (const Bytes* area : {&records, &strings, &tables, &kerns}) list.insert(list.end(), area->begin(), area->end());
  return list;
}

void FontQueryTest::SetUp() {
  PdevTest::SetUp();
  ASSERT_TRUE(DrvEnableDriver(DDI_DRIVER_VERSION_NT4, sizeof enable_, &enable_));
}

void FontQueryTest::TearDown() {
  // Undoes SetUp in reverse: the driver goes before the base fixture it was enabled on.
  DrvDisableDriver();
  PdevTest::TearDown();
}

// Printer fonts are switched on here because the face count is 0 without them.
PDEV* FontQueryTest::EnableFonts(int model, DWORD mask1, BYTE pdl) {
  PCLDEVMODE dm = MakeTestDevmode(kTestModels[model], pdl);
  dm.listPrinterFonts = 1;
  dm.charSetMask1 = mask1;
  PutDevmodeBytes(&dm, 352, static_cast<DWORD>(model), 2);
  return Enable(&dm);
}

// Swaps in a hand-made list that the PDEV then owns. It comes from GlobalAlloc to match the
// GlobalFree used on the old one.
void FontQueryTest::UseList(PDEV* pdev, const Bytes& list, DWORD mask1, DWORD mask2) {
  if (pdev->pFontList != nullptr) GlobalFree(pdev->pFontList);
  pdev->pFontList = GlobalAlloc(GPTR, list.size());
  std::memcpy(pdev->pFontList, list.data(), list.size());
  pdev->charSetMask1 = mask1;
  pdev->charSetMask2 = mask2;
  PCLDEVMODE dm{};
  dm.charSetMask1 = mask1;
  dm.charSetMask2 = mask2;
  // Must come last: until the counts are redone they describe the old list and masks.
  SetDeviceFontFaceCounts(pdev, &dm);
}

ULONG FontQueryTest::Faces(PDEV* pdev) {
  ULONG_PTR id = 7;
  return static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(DrvQueryFont(D(pdev), 0, 0, &id)));
}

std::u16string FontQueryTest::FaceName(PDEV* pdev, ULONG iFace) {
  ULONG_PTR id = 0;
  IFIMETRICS* ifi = DrvQueryFont(D(pdev), 0, iFace, &id);
  // A refused query then shows up as a name mismatch instead of a null read.
  if (ifi == nullptr) return u"(none)";
  // The name is copied out before DrvFree releases the metrics it lies in.
  std::u16string name = WideAt(ifi, static_cast<size_t>(Le32(ifi, 16)));
  DrvFree(ifi, id);
  return name;
}
