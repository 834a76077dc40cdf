// Bytes and encoding time of each sample page in the vector languages beside
// its PCL 5 raster form and beside Ghostscript's PCL XL (pxlmono) and PCL 5
// (ljet4) devices given the same page through the test tree's PostScript
// converter. A page's bytes (counter "bytes") are those of the job of the
// first N sample pages less those of the first N - 1; the time of a driver
// page is that of both jobs, set-up included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/benchfolder.h"
#include "tests/psconvert/psconvert.h"
#include "tools/tvrprint/host.h"

namespace {

constexpr long kDpi = 600;
constexpr long kPageWidth = 3256, kPageHeight = 4720;  // A5's printable area at 600 dpi

BenchFolder& Folder() {
  static BenchFolder folder("tvr-bench-vector");
  return folder;
}

// Bytes of the job of the first `pages` sample pages in `language`.
unsigned long long JobBytes(const char* model, const char* language, int pages, std::string& error) {
  JobOptions o;
  o.model = model;
  o.paper = "A5";
  o.resolution = static_cast<int>(kDpi);
  o.language = language;
  o.pages = pages;
  o.output = Folder().root + "/job.prn";
  JobResult result;
  if (PrintJob(o, result, error) != kExitOk) return 0;
  return result.bytes;
}

void DriverPage(benchmark::State& state, const char* model, const char* language) {
  const int page = static_cast<int>(state.range(0));
  std::string error;
  unsigned long long bytes = 0;
  for (auto _ : state) {
    const unsigned long long all = JobBytes(model, language, page, error);
    const unsigned long long before = page > 1 ? JobBytes(model, language, page - 1, error) : 0;
    if (all == 0) {
      state.SkipWithError(error.c_str());
      return;
    }
    bytes = all - before;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void GhostscriptPage(benchmark::State& state, const char* device) {
  const int page = static_cast<int>(state.range(0));
  const TvrPageList pages = SamplePages(page, false, SIZEL{kPageWidth, kPageHeight});
  const std::string ps = Folder().root + "/page.ps", out = Folder().root + "/gs.prn";
  std::ofstream(ps) << PageToPostScript(*pages.back(), kPageWidth, kPageHeight, kDpi);
  const std::string command = std::string("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=") + device + " -r600 -g" +
                              std::to_string(kPageWidth) + "x" + std::to_string(kPageHeight) + " -sOutputFile=" + out +
                              " " + ps + " > /dev/null 2>&1";
  unsigned long long bytes = 0;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("Ghostscript failed");
      return;
    }
    std::error_code ec;
    bytes = std::filesystem::file_size(out, ec);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void HpglPage(benchmark::State& s) { DriverPage(s, "Torvane TL 1200", "hpgl2"); }
void PclXlPage(benchmark::State& s) { DriverPage(s, "Torvane TL 2400 XL", "pclxl"); }
void Pcl5RasterPage(benchmark::State& s) { DriverPage(s, "Torvane TL 1200", "pcl5"); }
void GhostscriptPxlMonoPage(benchmark::State& s) { GhostscriptPage(s, "pxlmono"); }
void GhostscriptLjet4Page(benchmark::State& s) { GhostscriptPage(s, "ljet4"); }

BENCHMARK(HpglPage)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(PclXlPage)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(Pcl5RasterPage)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(GhostscriptPxlMonoPage)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(GhostscriptLjet4Page)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
