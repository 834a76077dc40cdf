// The threshold matrices and their reference table, built at compile time from
// the clustered-dot bases of screens_data.h and a dispersed ordered dither: each
// matrix is a base shifted within its 16 x 16 tile, with thresholds 1..255 or 0..255.
#include "pclrender/device/screens.h"

#include <utility>

#include "pclrender/device/screens_data.h"

namespace {

// The bases: the four clustered-dot screens and the dispersed ordered dither.
enum : BYTE { kBaseFine16, kBaseCoarse16, kBaseFine8, kBaseCoarse8, kBaseDispersed, kBaseCount };

// How one matrix is made: base, shift of the tile, and whether its thresholds
// keep the full range 0..255 (else rank 0 becomes 1, so that grey 0 is all black).
struct SCREENRECIPE {
  BYTE base;
  BYTE dx;
  BYTE dy;
  bool fullRange;
};

// The sets whose 600-dpi class has matrices of its own (0 and 32 to 39); every
// other set uses its 1200-dpi matrices at 600 dpi as well.
constexpr bool OwnMediumClass(UINT set) { return set == 0 || set >= 32; }

// The bases of a class by kind: 1200 dpi {Fine16, dispersed, Coarse16}; an own
// 600-dpi class and the class of other resolutions {Fine8, dispersed, Coarse8},
// so that a kind keeps about the same screen frequency in lines an inch.
constexpr BYTE BaseOf(UINT resClass, UINT kind) {
  if (kind == 1) return kBaseDispersed;
  if (resClass == 0) return kind == 0 ? kBaseFine16 : kBaseCoarse16;
  return kind == 0 ? kBaseFine8 : kBaseCoarse8;
}

// The 12 matrices with a threshold of 0: the dispersed dither of the class of
// other resolutions in sets 28 to 39, kept in the classic range 0..255.
constexpr bool FullRange(UINT set, UINT resClass, UINT kind) { return kind == 1 && resClass == 2 && set >= 28; }

struct SCREENPLAN {
  std::array<SCREENRECIPE, kScreenMatrixCount> recipes;
  std::array<WORD, kScreenRefs> table;
};

// Numbers the matrices set by set, class by class, kind by kind; the n-th use of
// a base is shifted by (7n mod 16, n / 16 + 3n mod 16), distinct for n < 256, so
// no two matrices of one base are equal (a shifted permutation never equals itself).
constexpr SCREENPLAN BuildPlan() {
  SCREENPLAN plan{};
  UINT uses[kBaseCount] = {};
  UINT next = 0;
  for (UINT set = 0; set < kScreenSets; ++set) {
    for (UINT cls = 0; cls < kScreenClasses; ++cls) {
      for (UINT kind = 0; kind < kScreenKinds; ++kind) {
        UINT ref = (set * kScreenClasses + cls) * kScreenKinds + kind;
        if (cls == 1 && !OwnMediumClass(set)) {
          plan.table[ref] = plan.table[ref - kScreenKinds];
          continue;
        }
        BYTE base = BaseOf(cls == 1 ? 2 : cls, kind);
        UINT n = uses[base]++;
        plan.recipes[next] = {base, static_cast<BYTE>(7 * n % 16), static_cast<BYTE>((n / 16 + 3 * n) % 16),
                              FullRange(set, cls, kind)};
        plan.table[ref] = static_cast<WORD>(next++);
      }
    }
  }
  return plan;
}

constexpr SCREENPLAN kPlan = BuildPlan();

// The rank 0..255 of cell (x, y) of the dispersed dither: the recursive 2 x 2
// ordered dither [[0, 2], [3, 1]] taken to 16 x 16, the low bits of the
// coordinates giving the high digits of the rank.
constexpr BYTE DispersedRank(UINT x, UINT y) {
  UINT rank = 0;
  for (UINT bit = 0; bit < 4; ++bit) {
    UINT xb = (x >> bit) & 1, yb = (y >> bit) & 1;
    rank = rank * 4 + 2 * (xb ^ yb) + yb;
  }
  return static_cast<BYTE>(rank);
}

using BASES = std::array<std::array<BYTE, kScreenCells>, kBaseCount>;

constexpr BASES BuildBases() {
  BASES b{};
  for (UINT i = 0; i < kScreenCells; ++i) {
    b[kBaseFine16][i] = kScreenFine16[i];
    b[kBaseCoarse16][i] = kScreenCoarse16[i];
    b[kBaseFine8][i] = kScreenFine8[i];
    b[kBaseCoarse8][i] = kScreenCoarse8[i];
    b[kBaseDispersed][i] = DispersedRank(i / 16, i % 16);
  }
  return b;
}

constexpr BASES kBases = BuildBases();

// Matrix i from its recipe.
constexpr std::array<BYTE, kScreenCells> BuildMatrix(UINT i) {
  std::array<BYTE, kScreenCells> m{};
  const SCREENRECIPE& r = kPlan.recipes[i];
  const std::array<BYTE, kScreenCells>& base = kBases[r.base];
  BYTE low = r.fullRange ? 0 : 1;
  for (UINT c = 0; c < kScreenCells; ++c) {
    BYTE rank = base[((c / 16 + r.dx) & 15) * 16 + ((c + r.dy) & 15)];
    m[c] = rank < low ? low : rank;
  }
  return m;
}

// One constant evaluation a matrix, gathered into the table, so that no single
// evaluation exceeds the compilers' step limits for constant expressions.
template <UINT I>
constexpr std::array<BYTE, kScreenCells> kMatrix = BuildMatrix(I);

template <UINT... I>
constexpr std::array<std::array<BYTE, kScreenCells>, sizeof...(I)> GatherMatrices(std::integer_sequence<UINT, I...>) {
  return {kMatrix<I>...};
}

}  // namespace

constexpr std::array<std::array<BYTE, kScreenCells>, kScreenMatrixCount> ScreenMatrices =
    GatherMatrices(std::make_integer_sequence<UINT, kScreenMatrixCount>{});
constexpr std::array<WORD, kScreenRefs> ScreenTable = kPlan.table;

static_assert(kPlan.table[kScreenRefs - 1] == kScreenMatrixCount - 1, "every matrix is referenced, in order");
static_assert(ScreenMatrices[0][0] == 126 && ScreenMatrices[0][4] == 48 && ScreenMatrices[0][15] == 129);

UINT ScreenResolutionClass(WORD dpi) {
  if (dpi == 1200) return 0;
  return dpi == 600 ? 1 : 2;
}

const BYTE* ScreenMatrix(BYTE screenSet, WORD dpi, BYTE ditherKind) {
  UINT set = screenSet < kScreenSets ? screenSet : 0;
  UINT kind = ditherKind < kScreenKinds ? ditherKind : 1;
  UINT ref = (set * kScreenClasses + ScreenResolutionClass(dpi)) * kScreenKinds + kind;
  return ScreenMatrices[ScreenTable[ref]].data();
}
