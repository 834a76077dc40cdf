// Every PPD of Debian's PPD archive packages goes through the driver's whole
// path in-process: parse, pack into the cache-file block, unpack, and a walk
// over everything unpacked. Each file must parse or fail with one of the
// reader's documented reasons; a crash, hang or sanitizer report fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "psui/core/ppd/bpd.h"
#include "psui/core/ppd/ppdobj.h"
#include "tests/ppd_corpus/ppd_corpus.h"
#include "win/windows.h"

namespace {

constexpr const WCHAR* kCorpusPath = u"C:\\ppd\\CORPUS.PPD";

struct Outcome {
  bool read = false;
  bool parsed = false;
  bool unpacked = false;
  const char* reason = nullptr;  // why the parse failed
  DWORD failLine = 0;
  DWORD cutLine = 0;
  DWORD dropped = 0;
  DWORD groups = 0;
  DWORD options = 0;
};

// Touches every string and record of an unpacked block, so a bad offset
// shows as a sanitizer report; returns the number of options.
DWORD WalkBlock(PPDOBJ* ppd, DWORD* groups) {
  DWORD options = 0;
  size_t bytes = ppd->nickName ? strlen(ppd->nickName) : 0;
  for (UIGROUP* g = ppd->groups; g != nullptr; g = reinterpret_cast<UIGROUP*>(g->head.link), ++*groups) {
    bytes += strlen(g->head.keyword) + (g->translation ? strlen(g->translation) : 0);
    for (UIOPTION* o = g->options; o != nullptr; o = reinterpret_cast<UIOPTION*>(o->head.link), options++)
      bytes += strlen(o->head.keyword) + (o->translation ? strlen(o->translation) : 0);
  }
  EXPECT_GT(bytes + 1, 0u);
  return options;
}

Outcome RunOne(const CorpusEntry& entry) {
  Outcome out;
  std::string bytes;
  if (!ReadFileBytes(entry.path, &bytes)) return out;
  out.read = true;
  PPDPARSEINFO info{};
  FILETIME time{1, 1};
  PPDOBJ* parsed = PPDOBJ_CreateFromBytes(kCorpusPath, reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()), &time, &info);
  out.reason = info.reason;
  out.failLine = info.failLine;
  out.cutLine = info.cutLine;
  out.dropped = info.droppedEntries;
  if (parsed == nullptr) return out;
  out.parsed = true;
  PBYTE block = PackPpdData(parsed);
  if (block == nullptr) return out;
  DWORD size;
  memcpy(&size, block, sizeof(size));
  out.unpacked = UnpackPpdData(block, size);
  if (out.unpacked) out.options = WalkBlock(reinterpret_cast<PPDOBJ*>(block), &out.groups);
  GlobalFree(block);
  return out;
}

// Runs every entry over all cores; the parse is re-entrant.
std::vector<Outcome> RunAll(const std::vector<CorpusEntry>& entries) {
  std::vector<Outcome> outcomes(entries.size());
  std::atomic<size_t> next{0};
  unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < count; t++) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < entries.size(); i = next++) outcomes[i] = RunOne(entries[i]);
    });
  }
  for (std::thread& w : workers) w.join();
  return outcomes;
}

// The reasons for which the reader fails a whole parse: a token longer than
// its buffer. Memory never runs out on these files.
bool DocumentedFailure(const char* reason) {
  static constexpr const char* kReasons[] = {"keyword longer than 40 bytes", "option keyword longer than 40 bytes",
                                             "translation longer than 250 bytes"};
  for (const char* r : kReasons)
    if (reason != nullptr && strcmp(reason, r) == 0) return true;
  return false;
}

class PpdCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    entries_ = ReadCorpusManifest(TVR_PPD_CORPUS_DIR);
    if (!entries_.empty()) outcomes_ = RunAll(entries_);
  }
  void SetUp() override {
    if (entries_.empty()) GTEST_SKIP() << kNoPpdCorpus;
  }
  static std::vector<CorpusEntry> entries_;
  static std::vector<Outcome> outcomes_;
};
std::vector<CorpusEntry> PpdCorpus::entries_;
std::vector<Outcome> PpdCorpus::outcomes_;

TEST_F(PpdCorpus, EveryFileParsesOrFailsWithADocumentedReason) {
  std::map<std::string, std::vector<std::string>> failures;
  size_t parsed = 0, cut = 0, withDropped = 0;
  for (size_t i = 0; i < entries_.size(); i++) {
    const Outcome& o = outcomes_[i];
    ASSERT_TRUE(o.read) << entries_[i].path;
    if (o.parsed) {
      parsed++;
      cut += o.cutLine != 0;
      withDropped += o.dropped != 0;
      continue;
    }
    failures[o.reason ? o.reason : "(none)"].push_back(entries_[i].uri + ":" + std::to_string(o.failLine));
    EXPECT_TRUE(DocumentedFailure(o.reason))
        << entries_[i].uri << " line " << o.failLine << ": " << (o.reason ? o.reason : "no reason");
  }
  printf("%zu PPDs: %zu parsed (%zu with a cut last entry, %zu with dropped entries), %zu failed\n", entries_.size(),
         parsed, cut, withDropped, entries_.size() - parsed);
  for (const auto& [reason, files] : failures) {
    printf("  %zu failed: %s, such as\n", files.size(), reason.c_str());
    for (size_t i = 0; i < files.size() && i < 3; i++) printf("    %s\n", files[i].c_str());
  }
}

TEST_F(PpdCorpus, EveryParsedFilePacksAndUnpacks) {
  for (size_t i = 0; i < entries_.size(); i++) {
    const Outcome& o = outcomes_[i];
    if (!o.parsed) continue;
    EXPECT_TRUE(o.unpacked) << entries_[i].uri;
    EXPECT_GT(o.groups, 0u) << entries_[i].uri << ": no feature at all";
  }
}

}  // namespace
