// The PPD reader's speed on the conformance table's PPDs (real files of
// Debian's PPD packages): a cold parse, a load of the cache-file block (copy
// and unpack) and a hit of the one-entry cache, beside the CUPS library's
// ppdOpenFile + ppdClose on the same files, timed by the native dump program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "psui/core/ppd/bpd.h"
#include "psui/core/ppdload.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/ppdcache.h"
#include "tests/ppd_corpus/ppd_corpus.h"
#include "win/windows.h"

namespace {

struct TableFile {
  std::string path;
  std::string bytes;
  std::vector<BYTE> block;  // the packed cache-file block
};

// The table's files, extracted into the build tree on first use.
const std::vector<TableFile>& Files() {
  static std::vector<TableFile> files = [] {
    std::vector<TableFile> out;
    std::string command = std::string("python3 '") + TVR_PPD_EXTRACT + "' '" + TVR_PPD_CORPUS_DIR + "' >/dev/null 2>&1";
    if (system(command.c_str()) != 0) return out;
    std::map<std::string, std::string> paths;
    for (const CorpusEntry& e : ReadCorpusManifest(TVR_PPD_CORPUS_DIR)) paths[e.uri] = e.path;
    std::string table;
    if (paths.empty() || !ReadFileBytes(TVR_PPD_TABLE, &table)) return out;
    for (size_t at = 0; at < table.size();) {
      size_t end = table.find('\n', at);
      if (end == std::string::npos) end = table.size();
      std::string line = table.substr(at, std::min(end, table.find('#', at)) - at);
      at = end + 1;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      auto it = paths.find(line);
      if (line.empty() || it == paths.end()) continue;
      TableFile f{it->second, {}, {}};
      if (!ReadFileBytes(f.path, &f.bytes)) continue;
      PPDOBJ* parsed = PPDOBJ_CreateFromBytes(u"C:\\ppd\\VJKEW1P3.PPD", reinterpret_cast<const BYTE*>(f.bytes.data()),
                                              static_cast<DWORD>(f.bytes.size()), nullptr, nullptr);
      PBYTE block = parsed ? PackPpdData(parsed) : nullptr;
      if (block == nullptr) continue;
      DWORD size;
      memcpy(&size, block, sizeof(size));
      f.block.assign(block, block + size);
      GlobalFree(block);
      out.push_back(std::move(f));
    }
    return out;
  }();
  return files;
}

bool HaveFiles(benchmark::State& state) {
  if (!Files().empty()) return true;
  state.SkipWithError(kNoPpdCorpus);
  return false;
}

// Parses every file from memory into a new object and frees it.
void BM_ColdParse(benchmark::State& state) {
  if (!HaveFiles(state)) return;
  size_t bytes = 0;
  for (auto _ : state) {
    for (const TableFile& f : Files()) {
      PPDOBJ* ppd = PPDOBJ_CreateFromBytes(u"C:\\ppd\\VJKEW1P3.PPD", reinterpret_cast<const BYTE*>(f.bytes.data()),
                                           static_cast<DWORD>(f.bytes.size()), nullptr, nullptr);
      benchmark::DoNotOptimize(ppd);
      PPDOBJ_Delete(ppd);
      bytes += f.bytes.size();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["files"] = static_cast<double>(Files().size());
}
BENCHMARK(BM_ColdParse)->Unit(benchmark::kMillisecond);

// What loading a current cache file costs once its bytes are read: the copy
// into a new block, the checks and the unpacking in place.
void BM_CacheFileLoad(benchmark::State& state) {
  if (!HaveFiles(state)) return;
  for (auto _ : state) {
    for (const TableFile& f : Files()) {
      auto* block = static_cast<PBYTE>(GlobalAlloc(GMEM_FIXED, static_cast<DWORD>(f.block.size())));
      memcpy(block, f.block.data(), f.block.size());
      BOOL ok = UnpackPpdData(block, static_cast<DWORD>(f.block.size()));
      benchmark::DoNotOptimize(ok);
      GlobalFree(block);
    }
  }
}
BENCHMARK(BM_CacheFileLoad)->Unit(benchmark::kMillisecond);

// A hit of the one-entry cache: one table file is the printer's data file
// in the sandbox; after the first load every load is a name comparison.
void BM_CacheHit(benchmark::State& state) {
  if (!HaveFiles(state)) return;
  const std::string& bytes = Files()[0].bytes;
  CreateDirectoryW(u"C:\\benchppd", nullptr);
  HANDLE file = CreateFileW(u"C:\\benchppd\\VJKEW1P3.PPD", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE || !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    state.SkipWithError("cannot write the PPD into the sandbox");
    return;
  }
  CloseHandle(file);
  InitializeCriticalSection(&psuiSemaphore);
  InitPpdCache();
  PPDOBJ* first = LoadPpdDataFile(u"C:\\benchppd\\VJKEW1P3.PPD", TRUE, FALSE, nullptr);
  if (first == nullptr) {
    state.SkipWithError("the PPD did not load");
    return;
  }
  for (auto _ : state) {
    for (size_t i = 0; i < Files().size(); i++) {
      PPDOBJ* ppd = LoadPpdDataFile(u"C:\\benchppd\\VJKEW1P3.PPD", TRUE, FALSE, nullptr);
      benchmark::DoNotOptimize(ppd);
      UnloadPpdFile(ppd);
    }
  }
  UnloadPpdFile(first);
  FlushPpdCache();
  DeleteCriticalSection(&psuiSemaphore);
}
BENCHMARK(BM_CacheHit)->Unit(benchmark::kMicrosecond);

// CUPS's ppdOpenFile + ppdClose over the same files, timed by the native dump
// program (CUPS is 64-bit and cannot link here); its mean time per pass is
// this benchmark's iteration time.
void BM_CupsPpdOpenFile(benchmark::State& state) {
  if (!HaveFiles(state)) return;
  if (std::string(TVR_CUPS_PPD_DUMP).empty()) {
    state.SkipWithError("libcups2-dev is not installed");
    return;
  }
  std::string command = std::string("'") + TVR_CUPS_PPD_DUMP + "' --bench 3";
  for (const TableFile& f : Files()) command += " '" + f.path + "'";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    char line[256] = "";
    if (pipe == nullptr || fgets(line, sizeof(line), pipe) == nullptr) {
      if (pipe) pclose(pipe);
      state.SkipWithError("the CUPS dump program failed");
      return;
    }
    pclose(pipe);
    const char* at = strstr(line, "\"secondsPerPass\":");
    state.SetIterationTime(at ? atof(at + 17) : 0);
  }
}
BENCHMARK(BM_CupsPpdOpenFile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Generated PPDs that stress the lists: many UI groups, one group with many
// options, many fonts, and many constraints that name the last group. Each
// is parsed from memory (and, for the constraints, packed) once per
// iteration; the time grows with the file's size, not with its square.
std::string ManyGroupsPpd(int n) {
  std::string text = "*PPD-Adobe: \"4.3\"\n";
  for (int i = 0; i < n; i++) {
    std::string g = "G" + std::to_string(i);
    text += "*OpenUI *" + g + ": PickOne\n*Default" + g + ": A\n*" + g + " A: \"\"\n*CloseUI: *" + g + "\n";
  }
  return text;
}

std::string ManyOptionsPpd(int n) {
  std::string text = "*PPD-Adobe: \"4.3\"\n*OpenUI *Big: PickOne\n*DefaultBig: O1\n";
  for (int i = 0; i < n; i++) text += "*Big O" + std::to_string(i) + ": \"\"\n";
  return text + "*CloseUI: *Big\n";
}

std::string ManyFontsPpd(int n) {
  std::string text = "*PPD-Adobe: \"4.3\"\n";
  for (int i = 0; i < n; i++) text += "*Font F" + std::to_string(i) + ": Unknown \"(001.000)\" Standard ROM\n";
  return text;
}

std::string ConstraintsOnLastGroupPpd(int groups, int constraints) {
  std::string text = ManyGroupsPpd(groups);
  std::string last = "G" + std::to_string(groups - 1);
  for (int i = 0; i < constraints; i++) text += "*UIConstraints: *" + last + " A *G0 A\n";
  return text;
}

void ParseGenerated(benchmark::State& state, const std::string& text, bool pack) {
  for (auto _ : state) {
    PPDOBJ* ppd = PPDOBJ_CreateFromBytes(u"C:\\ppd\\VJKEW1P3.PPD", reinterpret_cast<const BYTE*>(text.data()),
                                         static_cast<DWORD>(text.size()), nullptr, nullptr);
    if (ppd == nullptr) {
      state.SkipWithError("the generated PPD did not parse");
      return;
    }
    if (pack) {
      PBYTE block = PackPpdData(ppd);
      benchmark::DoNotOptimize(block);
      GlobalFree(block);
    } else {
      PPDOBJ_Delete(ppd);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

void BM_ParseManyGroups(benchmark::State& state) {
  ParseGenerated(state, ManyGroupsPpd(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_ParseManyGroups)->Arg(7000)->Arg(70000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ParseManyOptions(benchmark::State& state) {
  ParseGenerated(state, ManyOptionsPpd(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_ParseManyOptions)->Arg(7000)->Arg(70000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ParseManyFonts(benchmark::State& state) {
  ParseGenerated(state, ManyFontsPpd(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_ParseManyFonts)->Arg(70000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PackConstraintsOnLastGroup(benchmark::State& state) {
  ParseGenerated(state, ConstraintsOnLastGroupPpd(static_cast<int>(state.range(0)), static_cast<int>(state.range(0))),
                 true);
}
BENCHMARK(BM_PackConstraintsOnLastGroup)->Arg(7000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
