// Whole-process speed of tvrppd over one folder of the PPD corpus (the one
// with the most PPDs, thousands of them): cold, with no cache file beside
// any PPD, so each is parsed and its cache file written, and warm, with
// every cache file current; beside one process of the CUPS library's
// ppdOpenFile + ppdClose over the same files (the native dump program).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/ppd_corpus/ppd_corpus.h"

namespace {

namespace fs = std::filesystem;

// The folder's PPDs linked (or copied) into a work folder of their own, so
// that the cache files land there and never in the corpus.
struct Folder {
  fs::path work;
  fs::path state;  // the state folder of the tvrppd runs
  std::vector<std::string> names;
  std::string error;
  ~Folder() {
    std::error_code ec;
    if (!work.empty()) fs::remove_all(work.parent_path(), ec);
  }
};

std::string LargestFolder() {
  std::map<std::string, size_t> counts;
  for (const CorpusEntry& e : ReadCorpusManifest(TVR_PPD_CORPUS_DIR)) counts[fs::path(e.path).parent_path().string()]++;
  std::string best;
  size_t most = 0;
  for (const auto& [folder, n] : counts) {
    if (n > most) {
      best = folder;
      most = n;
    }
  }
  return best;
}

Folder& TheFolder() {
  static Folder folder = [] {
    Folder f;
    std::string command = std::string("python3 '") + TVR_PPD_EXTRACT + "' '" + TVR_PPD_CORPUS_DIR + "' >/dev/null 2>&1";
    std::string source = system(command.c_str()) == 0 ? LargestFolder() : "";
    if (source.empty()) {
      f.error = kNoPpdCorpus;
      return f;
    }
    const char* tmp = getenv("TMPDIR");
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/tvr-bench-tvrppd-XXXXXX";
    if (mkdtemp(root.data()) == nullptr) {
      f.error = "cannot make a work folder";
      return f;
    }
    f.work = fs::path(root) / "ppds";
    f.state = fs::path(root) / "state";
    std::error_code ec;
    fs::create_directories(f.work, ec);
    fs::create_directories(f.state, ec);
    for (const auto& entry : fs::directory_iterator(source, ec)) {
      std::string name = entry.path().filename().string();
      fs::create_hard_link(entry.path(), f.work / name, ec);
      if (ec) fs::copy_file(entry.path(), f.work / name, ec);
      if (!ec) f.names.push_back(name);
    }
    if (f.names.empty()) f.error = "no PPD could be placed in the work folder";
    return f;
  }();
  return folder;
}

void RemoveCacheFiles(const Folder& f) {
  std::error_code ec;
  for (const std::string& name : f.names) fs::remove(f.work / fs::path(name).replace_extension(".BPD"), ec);
}

// Runs `program` with the folder's file names as arguments, in the folder,
// its output discarded; the wall time of the whole process in seconds, or
// -1 when it failed.
double RunOver(const Folder& f, const std::string& program, const std::vector<std::string>& leading) {
  std::vector<std::string> args{program};
  args.insert(args.end(), leading.begin(), leading.end());
  args.insert(args.end(), f.names.begin(), f.names.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    setenv("TVR_STATE", f.state.c_str(), 1);
    if (chdir(f.work.c_str()) != 0) _exit(127);
    if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) != 127 ? took.count() : -1;
}

bool Ready(benchmark::State& state) {
  const Folder& f = TheFolder();
  if (!f.error.empty()) {
    state.SkipWithError(f.error.c_str());
    return false;
  }
  state.counters["files"] = static_cast<double>(f.names.size());
  return true;
}

void Time(benchmark::State& state, const std::string& program, const std::vector<std::string>& leading, bool cold) {
  const Folder& f = TheFolder();
  for (auto _ : state) {
    if (cold) RemoveCacheFiles(f);
    double seconds = RunOver(f, program, leading);
    if (seconds < 0) {
      state.SkipWithError((program + " failed").c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
}

// tvrppd with no cache file present: every PPD is parsed and its cache file
// written, each open of a cache file a miss.
void BM_TvrppdCold(benchmark::State& state) {
  if (!Ready(state)) return;
  Time(state, TVR_TVRPPD, {"--quiet"}, true);
}
BENCHMARK(BM_TvrppdCold)->UseManualTime()->Unit(benchmark::kMillisecond);

// tvrppd with every cache file current: each PPD is read from its cache file.
void BM_TvrppdWarm(benchmark::State& state) {
  if (!Ready(state)) return;
  RemoveCacheFiles(TheFolder());
  if (RunOver(TheFolder(), TVR_TVRPPD, {"--quiet"}) < 0) {
    state.SkipWithError("tvrppd failed");
    return;
  }
  Time(state, TVR_TVRPPD, {"--quiet"}, false);
}
BENCHMARK(BM_TvrppdWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

// One process of the CUPS library's ppdOpenFile + ppdClose over the same files.
void BM_CupsPpdOpenFileProcess(benchmark::State& state) {
  if (!Ready(state)) return;
  if (std::string(TVR_CUPS_PPD_DUMP).empty()) {
    state.SkipWithError("libcups2-dev is not installed");
    return;
  }
  Time(state, TVR_CUPS_PPD_DUMP, {"--bench", "1"}, false);
}
BENCHMARK(BM_CupsPpdOpenFileProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
