// Speed of the raster row compressors on a 600 dpi A4 row of text-like
// 1-bit data and on a deflated colour tile; run by hand, smoke-run in CI.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "pclrender/device/compress_deflate.h"
#include "pclrender/device/compress_pcl.h"

namespace {

std::vector<BYTE> TextRow(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<BYTE> row(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (random() % 8 == 0) row[i] = static_cast<BYTE>(random());
  }
  return row;
}

void BM_PackBits(benchmark::State& state) {
  std::vector<BYTE> row = TextRow(620, 1), out(PackBitsWorstCase(620));
  for (auto _ : state) benchmark::DoNotOptimize(PackBitsEncode(row, out));
}
BENCHMARK(BM_PackBits);

void BM_DeltaRow(benchmark::State& state) {
  std::vector<BYTE> row = TextRow(620, 1), seed = TextRow(620, 2), out(DeltaRowWorstCase(620));
  for (auto _ : state) benchmark::DoNotOptimize(DeltaRowEncode(row, seed, out));
}
BENCHMARK(BM_DeltaRow);

void BM_DeflateTile(benchmark::State& state) {
  std::vector<BYTE> tile = TextRow(16384, 3), out(DeflateTileWorstCase(16384));
  for (auto _ : state) benchmark::DoNotOptimize(DeflateTile(tile, out));
}
BENCHMARK(BM_DeflateTile);

}  // namespace
