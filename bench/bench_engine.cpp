// Speed of the engine's fills on a 600 dpi Letter band (4800 x 1400 pixels)
// of 1 and 24 bits a pixel: brush blits (pattern copy of a solid and of a
// hatch brush, pattern xor destination), a polygon fill and a plain copy,
// each through the engine's row painter, beside the pixel-by-pixel span
// painter over the same rectangle, and blits with a source through the rows
// beside the pixel loop; pixels a second as the counter.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"
#include "win/ddi.h"
#include "win/plat.h"

namespace {

constexpr LONG kWidth = 4800;
constexpr LONG kRows = 1400;

// A locked engine bitmap, deleted with the object.
struct Band {
  HSURF h;
  SURFOBJ* so;
  explicit Band(ULONG format)
      : h(reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{kWidth, kRows}, 0, format, BMF_TOPDOWN, nullptr))),
        so(EngLockSurface(h)) {}
  ~Band() {
    EngUnlockSurface(so);
    EngDeleteSurface(h);
  }
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;
};

ULONG FormatOf(const benchmark::State& state) { return state.range(0) == 1 ? BMF_1BPP : BMF_24BPP; }

void Count(benchmark::State& state) {
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kRows,
                                                  benchmark::Counter::kIsRate);
}

// EngBitBlt of a brush over the whole band with ROP4 range(1); range(2) 1
// takes a hatch brush, else a solid one.
void BM_BrushBlit(benchmark::State& state) {
  Band band(FormatOf(state));
  BRUSHOBJ* brush = state.range(2) == 1 ? PlatBrushCreateHatch(band.so, HS_DIAGCROSS, 0, 1, 0, 0xFFFFFF)
                                        : PlatBrushCreateSolid(band.so, 0x55AA33, 0x55AA33);
  RECTL all{0, 0, kWidth, kRows};
  POINTL org{3, 5};
  for (auto _ : state) {
    EngBitBlt(band.so, nullptr, nullptr, nullptr, nullptr, &all, nullptr, nullptr, brush, &org,
              static_cast<ROP4>(state.range(1)));
    benchmark::ClobberMemory();
  }
  PlatBrushDelete(brush);
  Count(state);
}
BENCHMARK(BM_BrushBlit)
    ->ArgNames({"bpp", "rop4", "hatch"})
    ->Args({1, 0xF0F0, 0})
    ->Args({1, 0xF0F0, 1})
    ->Args({1, 0x5A5A, 0})
    ->Args({24, 0xF0F0, 0})
    ->Args({24, 0xF0F0, 1})
    ->Args({24, 0x5A5A, 0});

// The span painter over the whole band, row by row, with a solid brush and
// ROP3 range(1): a byte at a time (range(2) 0) or pixel by pixel (1).
void BM_PaintSpans(benchmark::State& state) {
  Band band(FormatOf(state));
  BRUSHOBJ* brush = PlatBrushCreateSolid(band.so, 0x55AA33, 0x55AA33);
  const std::vector<RECTL> clip{{0, 0, kWidth, kRows}};
  POINTL org{0, 0};
  EngPainter painter{band.so, static_cast<BYTE>(state.range(1)), static_cast<BYTE>(state.range(1)),
                     EngPatternOf(brush, &org), &clip};
  for (auto _ : state) {
    for (LONG y = 0; y < kRows; ++y) {
      if (state.range(2) == 0) EngPaintSpan(painter, y, 0, kWidth);
      else EngPaintSpanByPixel(painter, y, 0, kWidth);
    }
    benchmark::ClobberMemory();
  }
  PlatBrushDelete(brush);
  Count(state);
}
BENCHMARK(BM_PaintSpans)
    ->ArgNames({"bpp", "rop3", "bypixel"})
    ->Args({1, 0xF0, 0})
    ->Args({1, 0xF0, 1})
    ->Args({24, 0x5A, 0})
    ->Args({24, 0x5A, 1});

// EngFillPath of a diamond that touches the band's four sides.
void BM_FillPath(benchmark::State& state) {
  Band band(FormatOf(state));
  BRUSHOBJ* brush = PlatBrushCreateSolid(band.so, 0, 0);
  PATHOBJ* path = EngCreatePath();
  POINTFIX points[] = {{LTOFX(kWidth), LTOFX(kRows / 2)}, {LTOFX(kWidth / 2), LTOFX(kRows)}, {0, LTOFX(kRows / 2)}};
  PATHOBJ_bMoveTo(path, POINTFIX{LTOFX(kWidth / 2), 0});
  PATHOBJ_bPolyLineTo(path, points, 3);
  PATHOBJ_bCloseFigure(path);
  POINTL org{0, 0};
  for (auto _ : state) {
    EngFillPath(band.so, path, nullptr, brush, &org, 0x0D0D, FP_ALTERNATEMODE);
    benchmark::ClobberMemory();
  }
  EngDeletePath(path);
  PlatBrushDelete(brush);
  Count(state);
}
BENCHMARK(BM_FillPath)->ArgName("bpp")->Arg(1)->Arg(24);

// EngBitBlt of a whole band onto another of the same format with ROP4
// range(1), through the rows (range(2) 0) or the pixel loop (1).
void BM_SourceBlit(benchmark::State& state) {
  Band from(FormatOf(state)), to(FormatOf(state));
  BRUSHOBJ* brush = PlatBrushCreateSolid(to.so, 0x55AA33, 0x55AA33);
  RECTL all{0, 0, kWidth, kRows};
  POINTL zero{0, 0};
  const ROP4 rop4 = static_cast<ROP4>(state.range(1));
  for (auto _ : state) {
    if (state.range(2) == 0) EngBitBlt(to.so, from.so, nullptr, nullptr, nullptr, &all, &zero, nullptr, brush, &zero, rop4);
    else EngBitBltByPixel(to.so, from.so, nullptr, nullptr, nullptr, &all, &zero, nullptr, brush, &zero, rop4);
    benchmark::ClobberMemory();
  }
  PlatBrushDelete(brush);
  Count(state);
}
BENCHMARK(BM_SourceBlit)
    ->ArgNames({"bpp", "rop4", "bypixel"})
    ->Args({1, 0x8888, 0})
    ->Args({1, 0x8888, 1})
    ->Args({24, 0x8888, 0})
    ->Args({24, 0x8888, 1})
    ->Args({24, 0xB8B8, 0})
    ->Args({24, 0xB8B8, 1});

// EngCopyBits of a whole band onto another of the same format.
void BM_CopyBits(benchmark::State& state) {
  Band from(FormatOf(state)), to(FormatOf(state));
  RECTL all{0, 0, kWidth, kRows};
  POINTL zero{0, 0};
  for (auto _ : state) {
    EngCopyBits(to.so, from.so, nullptr, nullptr, &all, &zero);
    benchmark::ClobberMemory();
  }
  Count(state);
}
BENCHMARK(BM_CopyBits)->ArgName("bpp")->Arg(1)->Arg(24);

}  // namespace
