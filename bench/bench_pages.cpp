// Time and peak memory of each sample page drawn through the whole print
// host (first driver hook of the page to its last band byte) in monochrome
// at 600 and 1200 dpi and in RGB at 600 dpi (colour host raster and PCL 5
// colour), beside Ghostscript rendering
// the same page (through the test tree's PostScript converter) to its ljet4
// and ppmraw devices. Every job and every Ghostscript run is a child process
// of its own, so that its peak memory ("peak MB") is its own; a host job
// also reports the band limit of its DEVMODE ("limit MB").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/benchfolder.h"
#include "tests/psconvert/psconvert.h"
#include "tools/tvrprint/host.h"

namespace {

// A5's printable area at 600 dpi, as the driver reports it.
constexpr long kPageWidth600 = 3256, kPageHeight600 = 4720;
// The sample set repeats after this many pages: four drawings (rules and
// boxes, greys and brushes, curves, line art), in RGB the colour page, and
// last the text page (which the PostScript converter, and so Ghostscript's
// run, leaves without its text).
constexpr int kMonoKinds = 5, kColourKinds = 6;

struct Mode {
  const char* model;
  int dpi;
  bool colour;
  DWORD bandLimit;       // the DEVMODE's band memory; 0 keeps the host's
  const char* language;  // "" the model's own (colour host raster for the colour model's RGB jobs)
};
constexpr Mode kMono600{"Torvane TL 1200", 600, false, 0, ""};
constexpr Mode kMono1200{"Torvane TC 3500", 1200, false, 0, ""};
constexpr Mode kRgb600{"Torvane TC 3500", 600, true, 0, ""};
// The RGB job in PCL 5 colour: 24-bit band rows in adaptive compression.
constexpr Mode kPcl5Rgb600{"Torvane TC 3500", 600, true, 0, "pcl5"};
// The same jobs with a band limit of 4 MB: many bands a page.
constexpr Mode kMono1200Small{"Torvane TC 3500", 1200, false, 4u << 20, ""};
constexpr Mode kRgb600Small{"Torvane TC 3500", 600, true, 4u << 20, ""};

BenchFolder& Folder() {
  static BenchFolder folder("tvr-bench-pages");
  return folder;
}

// What a child process sends back: the page's seconds and the band limit.
struct PageRun {
  double seconds = -1;
  double limitBytes = 0;
};

// The processor time the process has taken so far.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

double PeakMegabytes(const rusage& use) { return static_cast<double>(use.ru_maxrss) / 1024.0; }

// Runs `work` in a child process, which writes its answer to a pipe; the
// child's peak memory into *use. False when the child failed.
template <class Work>
bool RunChild(Work work, PageRun* answer, rusage* use) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    const PageRun r = work();
    const bool sent = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
    _exit(sent && r.seconds >= 0 ? 0 : 1);
  }
  close(fds[1]);
  const bool got = read(fds[0], answer, sizeof *answer) == static_cast<ssize_t>(sizeof *answer);
  close(fds[0]);
  int status = 0;
  if (wait4(pid, &status, 0, use) != pid) return false;
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sample page `page` (1-based) printed as the second round of a job of two
// rounds of the sample set, so that the page is drawn as pages are in a long
// job: its time runs from the end of the page before to the end of its own.
PageRun HostPage(const Mode& m, int page) {
  const int kinds = m.colour ? kColourKinds : kMonoKinds;
  JobOptions o;
  o.model = m.model;
  o.paper = "A5";
  o.resolution = m.dpi;
  o.colour = m.colour;
  o.language = m.language;
  o.pages = kinds + page;
  o.output = Folder().root + "/job-" + std::to_string(getpid()) + ".prn";
  PageRun r;
  o.editDevmode = [&r, &m](PCLDEVMODE& dm) {
    if (m.bandLimit != 0) dm.availableMemory = m.bandLimit;
    r.limitBytes = static_cast<double>(dm.availableMemory);
  };
  double last = ProcessSeconds();
  o.progress = [&](int done, int) {
    const double now = ProcessSeconds();
    if (done == kinds + page) r.seconds = now - last;
    last = now;
  };
  JobResult result;
  std::string error;
  if (PrintJob(o, result, error) != kExitOk) r.seconds = -1;
  std::error_code ec;
  std::filesystem::remove(o.output, ec);
  return r;
}

void DriverPage(benchmark::State& state, const Mode& m) {
  const int page = static_cast<int>(state.range(0));
  double peak = 0, limit = 0;
  for (auto _ : state) {
    PageRun r;
    rusage use{};
    if (!RunChild([&] { return HostPage(m, page); }, &r, &use)) {
      state.SkipWithError("the print job failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    peak = PeakMegabytes(use);
    limit = r.limitBytes / (1024.0 * 1024.0);
  }
  state.counters["peak MB"] = peak;
  state.counters["limit MB"] = limit;
}

// Ghostscript's whole run of the converted page, start-up included.
void GhostscriptPage(benchmark::State& state, const Mode& m, const char* device) {
  const int page = static_cast<int>(state.range(0));
  const long width = kPageWidth600 * m.dpi / 600, height = kPageHeight600 * m.dpi / 600;
  const TvrPageList pages = SamplePages(page, m.colour, SIZEL{width, height});
  const std::string ps = Folder().root + "/page" + std::to_string(page) + ".ps", out = Folder().root + "/gs.out";
  std::ofstream(ps) << PageToPostScript(*pages.back(), width, height, m.dpi);
  const std::string res = std::to_string(m.dpi), size = std::to_string(width) + "x" + std::to_string(height);
  const std::string devArg = std::string("-sDEVICE=") + device, resArg = "-r" + res, sizeArg = "-g" + size,
                    outArg = "-sOutputFile=" + out;
  double peak = 0;
  for (auto _ : state) {
    PageRun r;
    rusage use{};
    const bool ok = RunChild(
        [&] {
          const pid_t gs = fork();
          if (gs == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("gs", "gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", devArg.c_str(), resArg.c_str(),
                   sizeArg.c_str(), outArg.c_str(), ps.c_str(), static_cast<char*>(nullptr));
            _exit(127);
          }
          int status = 0;
          PageRun g;
          rusage gsUse{};
          if (gs > 0 && wait4(gs, &status, 0, &gsUse) == gs && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            g.seconds = Seconds(gsUse.ru_utime) + Seconds(gsUse.ru_stime);
          return g;
        },
        &r, &use);
    if (!ok) {
      state.SkipWithError("Ghostscript failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    // The child that times Ghostscript holds little: the larger of the two
    // peaks wait4 reports is Ghostscript's.
    peak = PeakMegabytes(use);
  }
  state.counters["peak MB"] = peak;
}

void Mono600Page(benchmark::State& s) { DriverPage(s, kMono600); }
void Mono1200Page(benchmark::State& s) { DriverPage(s, kMono1200); }
void Rgb600Page(benchmark::State& s) { DriverPage(s, kRgb600); }
void Pcl5Rgb600Page(benchmark::State& s) { DriverPage(s, kPcl5Rgb600); }
void Mono1200SmallBandsPage(benchmark::State& s) { DriverPage(s, kMono1200Small); }
void Rgb600SmallBandsPage(benchmark::State& s) { DriverPage(s, kRgb600Small); }
void GhostscriptLjet4Mono600Page(benchmark::State& s) { GhostscriptPage(s, kMono600, "ljet4"); }
void GhostscriptLjet4Mono1200Page(benchmark::State& s) { GhostscriptPage(s, kMono1200, "ljet4"); }
void GhostscriptPpmRgb600Page(benchmark::State& s) { GhostscriptPage(s, kRgb600, "ppmraw"); }

BENCHMARK(Mono600Page)->DenseRange(1, kMonoKinds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GhostscriptLjet4Mono600Page)->DenseRange(1, kMonoKinds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Mono1200Page)->DenseRange(1, kMonoKinds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GhostscriptLjet4Mono1200Page)->DenseRange(1, kMonoKinds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Rgb600Page)->DenseRange(1, kColourKinds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Pcl5Rgb600Page)->DenseRange(1, kColourKinds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GhostscriptPpmRgb600Page)->DenseRange(1, kColourKinds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Mono1200SmallBandsPage)->DenseRange(1, kMonoKinds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Rgb600SmallBandsPage)->DenseRange(1, kColourKinds)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
