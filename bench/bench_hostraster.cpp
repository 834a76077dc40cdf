// Speed of the colour host raster tile path on a 600 dpi A4 colour page of
// the sample set (the colour page of the print host's sample job, as its
// preview draws it): halftone, trim, deflate and framing of every band's
// tiles, beside zlib alone deflating the same tiles with the same parameters,
// and both in one loop with their ratio as a counter.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pclrender/device/halftone_host.h"
#include "pclrender/device/hostraster_tiles.h"
#include "pclrender/device/outbuf.h"
#include "tools/tvrprint/host.h"

namespace {

// Rows of one band: eight strips of tiles.
constexpr LONG kBandRows = 1024;

struct ColourPage {
  LONG width = 0, height = 0;
  std::vector<BYTE> rgb;
  std::string error;
};

// A state folder of the benchmark's own, removed at exit.
struct StateFolder {
  std::string path;
  StateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_hostraster.XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    if (!path.empty()) setenv("TVR_STATE", path.c_str(), 1);
  }
  ~StateFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// The sample job's colour page (its fifth), printed on A4 at 600 dpi with a
// preview, read back as the whole sheet.
ColourPage LoadSamplePage() {
  static StateFolder state;
  ColourPage page;
  JobOptions o;
  o.model = "Torvane TC 3500";
  o.paper = "A4";
  o.resolution = 600;
  o.colour = true;
  o.pages = 5;
  o.output = state.path + "/job.prn";
  o.previewPrefix = state.path + "/page";
  JobResult result;
  if (state.path.empty() || PrintJob(o, result, page.error) != kExitOk) {
    if (page.error.empty()) page.error = "no state folder";
    return page;
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  const std::string png = o.previewPrefix + "-5.png";
  if (!png_image_begin_read_from_file(&img, png.c_str())) return page.error = "cannot read " + png, page;
  img.format = PNG_FORMAT_RGB;
  page.rgb.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, page.rgb.data(), 0, nullptr)) return page.error = "bad " + png, page;
  page.width = static_cast<LONG>(img.width);
  page.height = static_cast<LONG>(img.height);
  return page;
}

const ColourPage& SamplePage() {
  static const ColourPage page = LoadSamplePage();
  return page;
}

const HOSTSCREEN* DefaultScreen() {
  static const std::unique_ptr<HOSTSCREEN> screen = [] {
    auto s = std::make_unique<HOSTSCREEN>();
    if (!PrepareHostScreen(DefaultHostRasterTable(), s.get())) s.reset();
    return s;
  }();
  return screen.get();
}

DWORD Discard(void*, const BYTE*, DWORD count) { return count; }

// The page's tiles through the whole path, band by band, unrotated, into
// output buffers whose spooler takes everything. Answers the stream bytes.
unsigned long long TilePath(const ColourPage& page) {
  static PCLOUTSTORE store;
  PCLOUT out;
  OutInitStore(&out, &store, FALSE, Discard, nullptr);
  const PCLNUP nup{1, 0, 0, page.width, page.height, page.width, page.height};
  WORD cursorX = 0xFFFF, cursorY = 0xFFFF;
  unsigned long long bytes = 0;
  for (LONG top = 0; top < page.height; top += kBandRows) {
    HOSTTILEBAND band{};
    band.pbBits = page.rgb.data() + static_cast<size_t>(top) * page.width * 3;
    band.lStride = page.width * 3;
    band.lWidth = page.width;
    band.lHeight = std::min(kBandRows, page.height - top);
    band.lTop = top;
    band.lPageRows = page.height;
    band.sOrientation = 1;
    band.lRight = page.width - 1;
    band.pScreen = DefaultScreen();
    if (!SendHostTiles(&out, &band, &nup, &cursorX, &cursorY)) return 0;
    bytes += *out.pcbMain;
    FlushSpoolBuffer(&out);
  }
  return bytes;
}

// The same tiles, halftoned once, for zlib alone: every tile of the grid that
// holds ink, in the order of the path.
std::vector<std::vector<BYTE>> PageTiles(const ColourPage& page) {
  std::vector<std::vector<BYTE>> tiles;
  for (LONG strip = 0; strip < page.height; strip += kHostTileRows) {
    for (LONG left = 0; left < page.width; left += kHostTilePixels) {
      std::vector<BYTE> tile(kHostTileBytes, 0);
      BOOL inked = FALSE;
      for (LONG line = 0; line < kHostTileRows && strip + line < page.height; ++line) {
        const LONG y = strip + line;
        const BYTE* src = page.rgb.data() + (static_cast<size_t>(y) * page.width + left) * 3;
        const LONG count = TrimWhitePixels(src, std::min(kHostTilePixels, page.width - left));
        if (count > 0 && HalftoneRowForward(DefaultScreen(), tile.data() + line * kHostTileRowBytes, src,
                                            left % 12, y % 16, 0, count)) {
          inked = TRUE;
        }
      }
      if (inked) tiles.push_back(std::move(tile));
    }
  }
  return tiles;
}

// zlib's deflate of each tile with the tile path's parameters (level 1,
// 16 KB window, memory level 6, default strategy, Z_FINISH). Answers the bytes.
unsigned long long ZlibAlone(const std::vector<std::vector<BYTE>>& tiles) {
  static std::vector<BYTE> packed(16557);
  unsigned long long bytes = 0;
  for (const std::vector<BYTE>& tile : tiles) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -14, 6, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
    z.next_in = const_cast<Bytef*>(tile.data());
    z.avail_in = static_cast<uInt>(tile.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    bytes += z.total_out + 6;
    deflateEnd(&z);
  }
  return bytes;
}

bool PageReady(benchmark::State& state) {
  const ColourPage& page = SamplePage();
  if (page.rgb.empty() || DefaultScreen() == nullptr) {
    state.SkipWithError(("no sample page: " + page.error).c_str());
    return false;
  }
  return true;
}

void BM_TilePath(benchmark::State& state) {
  if (!PageReady(state)) return;
  unsigned long long bytes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bytes = TilePath(SamplePage()));
  state.counters["stream_bytes"] = static_cast<double>(bytes);
  state.counters["pixels"] = static_cast<double>(SamplePage().width) * SamplePage().height;
}
BENCHMARK(BM_TilePath)->Unit(benchmark::kMillisecond);

void BM_ZlibAlone(benchmark::State& state) {
  if (!PageReady(state)) return;
  static const std::vector<std::vector<BYTE>> tiles = PageTiles(SamplePage());
  unsigned long long bytes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bytes = ZlibAlone(tiles));
  state.counters["tiles"] = static_cast<double>(tiles.size());
  state.counters["deflated_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ZlibAlone)->Unit(benchmark::kMillisecond);

// Both, one after the other in each iteration; "vs_zlib" is the tile path's
// time over zlib's (the target is at most 1.2).
void BM_TilePathOverZlib(benchmark::State& state) {
  if (!PageReady(state)) return;
  static const std::vector<std::vector<BYTE>> tiles = PageTiles(SamplePage());
  using Clock = std::chrono::steady_clock;
  Clock::duration path{}, zlib{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(TilePath(SamplePage()));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(ZlibAlone(tiles));
    const auto t2 = Clock::now();
    path += t1 - t0;
    zlib += t2 - t1;
  }
  state.counters["vs_zlib"] = zlib.count() > 0 ? static_cast<double>(path.count()) / static_cast<double>(zlib.count()) : 0;
}
BENCHMARK(BM_TilePathOverZlib)->Unit(benchmark::kMillisecond);

}  // namespace
