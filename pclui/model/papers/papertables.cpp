// The paper data of the PCL models: PAPERGEOMETRY records (one paper, one
// variant, in 1/1200 inch) and the PAPERTABLEs that give each model's papers
// their four variants. A model's record names its table by index.
#include "pclui/model/papers/paperformat.h"

namespace {

// A geometry record from the paper size, printable size, margins, flags and
// logical offsets; the 1/720-inch pair and the logical size follow from them.
constexpr PAPERGEOMETRY Geo(int w, int l, int pw, int pl, int left, int top, int flags, int logLeft, int logTop) {
  return {static_cast<SHORT>(w),    static_cast<SHORT>(l),    static_cast<SHORT>(pw),
          static_cast<SHORT>(pl),   static_cast<SHORT>(left), static_cast<SHORT>(top),
          static_cast<SHORT>((pw * 720 + 600) / 1200), static_cast<SHORT>((pl * 720 + 600) / 1200),
          static_cast<SHORT>(flags), static_cast<SHORT>(logLeft), static_cast<SHORT>(logTop),
          static_cast<SHORT>(w - 2 * logLeft), static_cast<SHORT>(l - 2 * logTop)};
}
// Portrait with the same margin all round, and its landscape turn.
constexpr PAPERGEOMETRY Port(int w, int l, int margin, int flags, int logical) {
  return Geo(w, l, w - 2 * margin, l - 2 * margin, margin, margin, flags, logical, logical);
}
constexpr PAPERGEOMETRY Land(int w, int l, int margin, int flags, int logical) {
  return Geo(l, w, l - 2 * margin, w - 2 * margin, margin, margin, flags, logical, logical);
}
// An envelope's back side: wider side margins, as the flap passes the fuser.
constexpr PAPERGEOMETRY EnvBack(int w, int l) { return Geo(w, l, w - 720, l - 480, 360, 240, 11, 100, 100); }
constexpr PAPERGEOMETRY EnvBackLand(int w, int l) { return Geo(l, w, l - 480, w - 720, 240, 360, 11, 100, 100); }

}  // namespace

// Index: paper, variant. Flags: 7 plain paper, 11 envelope, 1 custom size, 0 template.
constexpr PAPERGEOMETRY kPaperGeometry[] = {
    Geo(10200, 13200, 9600, 12672, 300, 300, 7, 200, 200),  // 0 Letter
    Geo(13200, 10200, 12672, 9600, 300, 300, 7, 200, 200),  // 1
    Port(10200, 16800, 300, 7, 200), Land(10200, 16800, 300, 7, 200),  // 2, 3 Legal
    Port(8700, 12600, 300, 7, 200), Land(8700, 12600, 300, 7, 200),    // 4, 5 Executive
    Port(9921, 14031, 240, 7, 200), Land(9921, 14031, 240, 7, 200),    // 6, 7 A4
    Port(6992, 9921, 240, 7, 200), Land(6992, 9921, 240, 7, 200),      // 8, 9 A5
    Port(8598, 12141, 240, 7, 200), Land(8598, 12141, 240, 7, 200),    // 10, 11 B5
    Port(14031, 19843, 240, 7, 200), Land(14031, 19843, 240, 7, 200),  // 12, 13 A3
    Port(12141, 17197, 240, 7, 200), Land(12141, 17197, 240, 7, 200),  // 14, 15 B4
    Port(13200, 20400, 300, 7, 200), Land(13200, 20400, 300, 7, 200),  // 16, 17 Tabloid
    Port(10200, 15600, 300, 7, 200), Land(10200, 15600, 300, 7, 200),  // 18, 19 Folio
    Port(6600, 10200, 300, 7, 200), Land(6600, 10200, 300, 7, 200),    // 20, 21 Statement
    Port(4650, 9000, 300, 11, 100), Land(4650, 9000, 300, 11, 100),    // 22, 23 Monarch
    EnvBack(4650, 9000), EnvBackLand(4650, 9000),                      // 24, 25
    Port(4650, 10650, 300, 11, 100), Land(4650, 10650, 300, 11, 100),  // 26, 27 #9
    EnvBack(4650, 10650), EnvBackLand(4650, 10650),                    // 28, 29
    Port(4950, 11400, 300, 11, 100), Land(4950, 11400, 300, 11, 100),  // 30, 31 #10
    EnvBack(4950, 11400), EnvBackLand(4950, 11400),                    // 32, 33
    Port(5197, 10394, 240, 11, 100), Land(5197, 10394, 240, 11, 100),  // 34, 35 DL
    EnvBack(5197, 10394), EnvBackLand(5197, 10394),                    // 36, 37
    Port(7654, 10819, 240, 11, 100), Land(7654, 10819, 240, 11, 100),  // 38, 39 C5
    EnvBack(7654, 10819), EnvBackLand(7654, 10819),                    // 40, 41
    Port(8315, 11811, 240, 11, 100), Land(8315, 11811, 240, 11, 100),  // 42, 43 B5 envelope
    EnvBack(8315, 11811), EnvBackLand(8315, 11811),                    // 44, 45
    Port(10200, 13200, 300, 1, 200), Land(10200, 13200, 300, 1, 200),  // 46, 47 custom size
    Port(10200, 13200, 240, 0, 200), Land(10200, 13200, 240, 0, 200),  // 48, 49 user-defined
    Port(4724, 6992, 240, 7, 100), Land(4724, 6992, 240, 7, 100),      // 50, 51 Postcard (258)
};
constinit const size_t kPaperGeometryCount = sizeof kPaperGeometry / sizeof kPaperGeometry[0];

namespace {

// An entry whose back side prints like its front, and one with back records.
constexpr PAPERTABLEENTRY Same(DWORD mask, WORD portrait) {
  return {mask, {portrait, static_cast<WORD>(portrait + 1), portrait, static_cast<WORD>(portrait + 1)}};
}
constexpr PAPERTABLEENTRY Sided(DWORD mask, WORD portrait) {
  return {mask, {portrait, static_cast<WORD>(portrait + 1), static_cast<WORD>(portrait + 2),
                 static_cast<WORD>(portrait + 3)}};
}

}  // namespace

// Capability bits: 0x1 Letter, 0x2 Legal, 0x4 B5, 0x8 A4, 0x10 Executive,
// 0x20 A5, 0x40 Monarch, 0x80 #9, 0x100 #10, 0x200 DL, 0x400 C5, 0x800 B5
// envelope, 0x2000 A3, 0x4000 B4, 0x8000 paper 258, 0x10000 Folio, 0x20000
// Statement, 0x40000 custom size, 0x800000 Tabloid, 0x80000000 user-defined.
constexpr PAPERTABLE kPaperTables[] = {
    // 0: TL 1200, office papers and the common envelopes.
    {9, 0, {Same(0x1, 0), Same(0x2, 2), Same(0x10, 4), Same(0x8, 6), Same(0x20, 8), Same(0x40, 22),
            Same(0x100, 30), Same(0x200, 34), Same(0x400, 38)}},
    // 1: TL 2400 XL, every paper with the envelope back sides, custom size and user papers.
    {19, 0, {Same(0x1, 0), Same(0x2, 2), Same(0x4, 10), Same(0x8, 6), Same(0x10, 4), Same(0x20, 8),
             Sided(0x40, 22), Sided(0x80, 26), Sided(0x100, 30), Sided(0x200, 34), Sided(0x400, 38),
             Sided(0x800, 42), Same(0x2000, 12), Same(0x4000, 14), Same(0x10000, 18), Same(0x20000, 20),
             Same(0x40000, 46), Same(0x800000, 16), Same(0x80000000, 48)}},
    // 2: TC 3500, colour office papers up to A3 and Tabloid.
    {10, 0, {Same(0x1, 0), Same(0x2, 2), Same(0x8, 6), Same(0x10, 4), Same(0x20, 8), Same(0x100, 30),
             Same(0x200, 34), Same(0x400, 38), Same(0x800000, 16), Same(0x2000, 12)}},
    // 3: TL 1800 J, the A and B series and the postcard; no Letter.
    {7, 0, {Same(0x8, 6), Same(0x4, 10), Same(0x20, 8), Same(0x2000, 12), Same(0x4000, 14), Same(0x8000, 50),
            Same(0x200, 34)}},
    // 4: TL 1600 CS, office papers with the custom size and user papers.
    {7, 0, {Same(0x1, 0), Same(0x2, 2), Same(0x8, 6), Same(0x10, 4), Same(0x40000, 46), Same(0x80000000, 48),
            Same(0x100, 30)}},
};
constinit const size_t kPaperTableCount = sizeof kPaperTables / sizeof kPaperTables[0];

namespace {

// Every table's count fits its entries and names geometry that exists.
constexpr bool PaperTablesConsistent() {
  for (const PAPERTABLE& table : kPaperTables) {
    if (table.count > kPaperTableEntries) return false;
    for (int i = 0; i < table.count; ++i) {
      if (table.entries[i].capMask == 0) return false;
      for (WORD g : table.entries[i].geometry)
        if (g >= sizeof kPaperGeometry / sizeof kPaperGeometry[0]) return false;
    }
  }
  return true;
}
static_assert(PaperTablesConsistent());
static_assert(kPaperGeometry[0].printableLength720 == 7603 && kPaperGeometry[0].logicalWidth == 9800);

}  // namespace
