// The cache-file bytes stay what they were: each PPD of ppd_table.txt is
// parsed and packed in-process, and a digest of the packed block is compared
// with the one recorded in bpd_digests.txt. A row whose PPD bytes have
// changed (a newer package) is reported and not compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "psui/core/ppd/bpd.h"
#include "tests/ppd_corpus/ppd_corpus.h"
#include "win/windows.h"

namespace {

// FNV-1a, 64 bits.
unsigned long long Digest(const BYTE* bytes, size_t n) {
  unsigned long long h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < n; i++) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

struct Recorded {
  unsigned long long ppd = 0;
  DWORD size = 0;
  unsigned long long bpd = 0;
};

// uri -> recorded digests; lines are "URI PPD-DIGEST BPD-SIZE BPD-DIGEST".
std::map<std::string, Recorded> ReadRecorded() {
  std::map<std::string, Recorded> rows;
  std::string text;
  EXPECT_TRUE(ReadFileBytes(TVR_BPD_DIGESTS, &text));
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string uri;
    Recorded r;
    fields >> uri >> std::hex >> r.ppd >> std::dec >> r.size >> std::hex >> r.bpd;
    if (!fields.fail()) rows[uri] = r;
  }
  return rows;
}

TEST(BpdDigest, PackedBlocksOfTheTableFilesAreUnchanged) {
  std::vector<std::string> missing;
  std::vector<CorpusEntry> rows = ReadTableEntries(TVR_PPD_CORPUS_DIR, TVR_PPD_TABLE, &missing);
  if (rows.empty()) GTEST_SKIP() << kNoPpdCorpus;
  EXPECT_TRUE(missing.empty()) << missing.size() << " table files are not in the installed archives";
  std::map<std::string, Recorded> recorded = ReadRecorded();
  size_t compared = 0;
  for (const CorpusEntry& row : rows) {
    SCOPED_TRACE(row.uri);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(row.path, &bytes));
    FILETIME time{1, 1};
    PPDOBJ* parsed = PPDOBJ_CreateFromBytes(u"C:\\ppd\\TABLE.PPD", reinterpret_cast<const BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size()), &time, nullptr);
    ASSERT_NE(parsed, nullptr);
    PBYTE block = PackPpdData(parsed);
    ASSERT_NE(block, nullptr);
    DWORD size;
    memcpy(&size, block, sizeof(size));
    Recorded now{Digest(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), size, Digest(block, size)};
    GlobalFree(block);
    char line[400];
    snprintf(line, sizeof(line), "%s %016llx %u %016llx", row.uri.c_str(), now.ppd, now.size, now.bpd);
    auto it = recorded.find(row.uri);
    if (it == recorded.end()) {
      ADD_FAILURE() << "no recorded digest; the row would be:\n" << line;
      continue;
    }
    if (it->second.ppd != now.ppd) {
      printf("not compared, the PPD has changed since it was recorded: %s\n", line);
      continue;
    }
    compared++;
    EXPECT_EQ(it->second.size, now.size) << line;
    EXPECT_EQ(it->second.bpd, now.bpd) << line;
  }
  EXPECT_GT(compared, 0u);
}

}  // namespace
