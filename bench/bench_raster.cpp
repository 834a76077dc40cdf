// Speed and size of the PCL 5 band raster on a 600 dpi A4 monochrome page: the
// adaptive row loop of the band writer (mode 5 blocks of PackBits, delta-row
// and repeated-row records) beside memcpy of the same bytes, with the stream
// bytes of PackBits alone and delta row alone on the same page as counters.
// Pages: text-like marks and rules, or grey dithered fills and image-like
// noise, made here from a recorded seed; or a raw PBM (P4) given by --page=FILE.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "pclrender/device/compress_adaptive.h"
#include "pclrender/device/compress_pcl.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/raster_rows.h"

namespace {

// A 1-bit page as GDI draws it: set bits white, rows of `rowBytes` bytes.
struct Page {
  std::string name;
  LONG width = 0, height = 0;
  DWORD rowBytes = 0;
  std::vector<BYTE> bits;
  BYTE* Row(LONG y) { return bits.data() + static_cast<size_t>(y) * rowBytes; }
};

constexpr LONG kA4Width = 4960;   // 8.27 in at 600 dpi
constexpr LONG kA4Height = 7016;  // 11.69 in
// Rows of one band under the 1,000,000-byte band memory: 7016 / 5.
constexpr LONG kBandRows = kA4Height / 5;

Page BlankPage(const char* name) {
  Page p;
  p.name = name;
  p.width = kA4Width;
  p.height = kA4Height;
  p.rowBytes = static_cast<DWORD>((kA4Width + 31) / 32 * 4);
  p.bits.assign(static_cast<size_t>(p.rowBytes) * p.height, 0xFF);
  return p;
}

void Ink(Page& p, LONG x, LONG y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  p.Row(y)[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
}

void InkRect(Page& p, LONG left, LONG top, LONG right, LONG bottom) {
  for (LONG y = top; y < bottom; ++y) {
    for (LONG x = left; x < right; ++x) Ink(p, x, y);
  }
}

// Lines of word-like clusters of glyphs built from stems and bars, with rules.
Page TextPage() {
  Page p = BlankPage("text");
  std::mt19937 random(20260101);  // recorded seed
  for (LONG line = 300; line + 80 < kA4Height - 300; line += 100) {
    LONG x = 300;
    while (x < kA4Width - 400) {
      const int letters = 2 + static_cast<int>(random() % 8);
      for (int k = 0; k < letters && x < kA4Width - 350; ++k) {
        const LONG w = 28 + static_cast<LONG>(random() % 18);
        const LONG h = 50 + static_cast<LONG>(random() % 20);
        const LONG top = line + 70 - h;
        const int strokes = 2 + static_cast<int>(random() % 3);
        for (int s = 0; s < strokes; ++s) {
          if (random() % 2 == 0) {
            const LONG sx = x + static_cast<LONG>(random() % static_cast<unsigned>(w - 6));
            InkRect(p, sx, top, sx + 6, line + 70);
          } else {
            const LONG sy = top + static_cast<LONG>(random() % static_cast<unsigned>(h - 6));
            InkRect(p, x, sy, x + w, sy + 6);
          }
        }
        x += w + 6;
      }
      x += 35;
    }
    if ((line / 100) % 15 == 0) InkRect(p, 300, line + 88, kA4Width - 300, line + 92);
  }
  InkRect(p, 250, 250, kA4Width - 250, 256);
  InkRect(p, 250, kA4Height - 256, kA4Width - 250, kA4Height - 250);
  return p;
}

// Ordered-dither fills of four greys and a photo-like region of smooth
// tones with noise.
Page GreyPage() {
  Page p = BlankPage("grey");
  static constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                       {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                       {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                       {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
  const int greys[] = {6, 16, 32, 48};  // ink levels of 64
  for (int g = 0; g < 4; ++g) {
    const LONG top = 300 + g * 800;
    for (LONG y = top; y < top + 700; ++y) {
      for (LONG x = 300; x < kA4Width - 300; ++x) {
        if (kBayer[y % 8][x % 8] < greys[g]) Ink(p, x, y);
      }
    }
  }
  std::mt19937 random(20260102);  // recorded seed
  std::vector<double> across(static_cast<size_t>(kA4Width));
  for (LONG x = 0; x < kA4Width; ++x) across[static_cast<size_t>(x)] = 28 * std::sin(x / 300.0);
  for (LONG y = 3600; y < 6700; ++y) {
    const double down = std::cos(y / 250.0);
    for (LONG x = 600; x < kA4Width - 600; ++x) {
      const int tone = 32 + static_cast<int>(across[static_cast<size_t>(x)] * down);
      if (static_cast<int>(random() % 64) < tone) Ink(p, x, y);
    }
  }
  return p;
}

// A raw PBM (P4: set bits black) as a GDI page, or an empty page.
Page PbmPage(const std::string& path) {
  Page p;
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  LONG width = 0, height = 0;
  file >> magic >> width >> height;
  file.get();
  if (!file || magic != "P4" || width <= 0 || height <= 0) {
    std::fprintf(stderr, "%s: not a raw PBM page\n", path.c_str());
    return p;
  }
  p.name = "pbm";
  p.width = width;
  p.height = height;
  p.rowBytes = static_cast<DWORD>((width + 31) / 32 * 4);
  p.bits.assign(static_cast<size_t>(p.rowBytes) * height, 0xFF);
  const size_t pbmRow = static_cast<size_t>((width + 7) / 8);
  std::vector<char> row(pbmRow);
  for (LONG y = 0; y < height && file.read(row.data(), static_cast<std::streamsize>(pbmRow)); ++y) {
    for (size_t i = 0; i < pbmRow; ++i) p.Row(y)[i] = static_cast<BYTE>(~row[i]);
  }
  return p;
}

struct Sink {
  size_t bytes = 0;
};

DWORD Count(void* context, const BYTE*, DWORD count) {
  static_cast<Sink*>(context)->bytes += count;
  return count;
}

// Bytes of a raster row command ESC*b<n>W before its n data bytes.
size_t RowCommandBytes(DWORD n) { return 4 + std::to_string(n).size(); }

// Stream bytes of every row as its own PackBits (mode 2) transfer, trailing
// white trimmed, and as delta rows (mode 3) against the previous row.
void SingleMethodBytes(const Page& page, size_t* packBits, size_t* deltaRow) {
  std::vector<BYTE> ink(page.rowBytes), seed(page.rowBytes, 0), out(DeltaRowWorstCase(page.rowBytes) + 16);
  *packBits = *deltaRow = 0;
  for (LONG y = 0; y < page.height; ++y) {
    const BYTE* row = page.bits.data() + static_cast<size_t>(y) * page.rowBytes;
    for (DWORD i = 0; i < page.rowBytes; ++i) ink[i] = static_cast<BYTE>(~row[i]);
    DWORD trimmed = page.rowBytes;
    while (trimmed > 0 && ink[trimmed - 1] == 0) --trimmed;
    const DWORD p = PackBitsEncode(std::span<const BYTE>(ink.data(), trimmed), out);
    *packBits += RowCommandBytes(p) + p;
    const DWORD d = DeltaRowEncode(ink, seed, out);
    *deltaRow += RowCommandBytes(d) + d;
    seed = ink;
  }
}

// The band writer's loop over the page in bands: ESC*r1A, the adaptive
// transfer, ESC*rB per band.
size_t SendPage(Page& page, PCLOUTSTORE* store, Sink* sink) {
  PCLOUT out;
  OutInitStore(&out, store, FALSE, Count, sink);
  sink->bytes = 0;
  for (LONG top = 0; top < page.height; top += kBandRows) {
    const LONG rows = std::min(kBandRows, page.height - top);
    PclCmd(&out, '*', 'r', 1, 'A');
    SendMonoRows(&out, page.Row(top), static_cast<LONG>(page.rowBytes), page.rowBytes, static_cast<DWORD>(rows), 0);
    PclEndRaster(&out);
  }
  FlushSpoolBuffer(&out);
  return sink->bytes;
}

double SecondsOf(const std::chrono::steady_clock::duration& d) { return std::chrono::duration<double>(d).count(); }

// Time of one memcpy of the page in this run, the best of a few.
double MemcpySeconds(const Page& page, std::vector<BYTE>& copy) {
  double best = 1e9;
  for (int k = 0; k < 20; ++k) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), page.bits.data(), page.bits.size());
    benchmark::ClobberMemory();
    best = std::min(best, SecondsOf(std::chrono::steady_clock::now() - start));
  }
  return best;
}

void BM_AdaptivePage(benchmark::State& state, Page page) {
  if (page.bits.empty()) {
    state.SkipWithError("no page");
    return;
  }
  auto store = std::make_unique<PCLOUTSTORE>();
  Sink sink;
  Page work = page;
  std::vector<BYTE> copy(page.bits.size());
  size_t bytes = 0;
  double encodeSeconds = 0;
  double memcpySeconds = MemcpySeconds(page, copy);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(work.bits.data(), page.bits.data(), page.bits.size());  // the loop inverts rows in place
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    bytes = SendPage(work, store.get(), &sink);
    encodeSeconds += SecondsOf(std::chrono::steady_clock::now() - start);
  }
  memcpySeconds = std::min(memcpySeconds, MemcpySeconds(page, copy));
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  size_t packBits = 0, deltaRow = 0;
  SingleMethodBytes(page, &packBits, &deltaRow);
  state.counters["page_bytes"] = static_cast<double>(page.bits.size());
  state.counters["adaptive_bytes"] = static_cast<double>(bytes);
  state.counters["packbits_bytes"] = static_cast<double>(packBits);
  state.counters["deltarow_bytes"] = static_cast<double>(deltaRow);
  state.counters["x_memcpy"] = memcpySeconds > 0 ? encodeSeconds / iterations / memcpySeconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.bits.size()));
}

void BM_MemcpyPage(benchmark::State& state, Page page) {
  std::vector<BYTE> copy(page.bits.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), page.bits.data(), page.bits.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.bits.size()));
}

}  // namespace

int main(int argc, char** argv) {
  std::string pbm;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--page=", 0) == 0) {
      pbm = arg.substr(7);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  std::vector<Page> pages;
  if (!pbm.empty()) {
    pages.push_back(PbmPage(pbm));
  } else {
    pages.push_back(TextPage());
    pages.push_back(GreyPage());
  }
  for (const Page& page : pages) {
    benchmark::RegisterBenchmark(("BM_AdaptivePage/" + page.name).c_str(), BM_AdaptivePage, page)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_MemcpyPage/" + page.name).c_str(), BM_MemcpyPage, page)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
