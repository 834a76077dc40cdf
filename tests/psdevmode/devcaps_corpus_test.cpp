// The device capabilities of one real PPD of the corpus, an HP colour laser
// printer's, against counts taken from its text by simple means. The program
// runs after the corpus fixture has extracted the PPD archives; it skips only
// when no archive package is installed.
#include <algorithm>
#include <string>
#include <vector>

#include "dmtest.h"
#include "psui/core/devcaps.h"
#include "tests/ppd_corpus/ppd_corpus.h"

namespace {

constexpr char kRealPpd[] = "postscript-hp/ppd/hplip/HP/hp-color_laserjet_mfp_e77428-ps.ppd";

class DevCapsTest : public DmTest {
 protected:
  DWORD Cap(WORD capability, PVOID output = nullptr, DEVMODEW* dm = nullptr) {
    return DrvDeviceCapabilities(printer_, const_cast<LPWSTR>(kPrinterName), capability, output, dm);
  }
};

// The real PPD: its counts taken from the text by simple means.
TEST_F(DevCapsTest, OneRealPpd) {
  const std::string dir = TVR_PPD_CORPUS_DIR;
  const std::vector<CorpusEntry> corpus = ReadCorpusManifest(dir);
  if (corpus.empty()) GTEST_SKIP() << kNoPpdCorpus;
  const bool hpArchive = std::any_of(corpus.begin(), corpus.end(), [](const CorpusEntry& entry) {
    return entry.uri.rfind("postscript-hp:", 0) == 0;
  });
  if (!hpArchive) GTEST_SKIP() << "printer-driver-postscript-hp is not installed, so the corpus lacks " << kRealPpd;
  std::string text;
  ASSERT_TRUE(ReadFileBytes(dir + "/" + kRealPpd, &text)) << kRealPpd << " is not in the corpus of " << dir;
  InstallWith(text);
  auto count = [&](const std::string& prefix) {
    size_t n = 0;
    for (size_t at = text.find("\n" + prefix); at != std::string::npos; at = text.find("\n" + prefix, at + 1)) n++;
    return n;
  };
  auto has = [&](const char* entry) { return text.find(entry) != std::string::npos; };
  auto number = [&](const char* key) {  // the quoted number after a main keyword
    size_t at = text.find(key);
    return at == std::string::npos ? 0ul : std::stoul(text.substr(text.find('"', at) + 1));
  };
  size_t resolutions = count("*Resolution ");
  EXPECT_EQ(Cap(DC_BINS), count("*InputSlot ") + (has("\n*ManualFeed True") ? 1 : 0));
  EXPECT_EQ(Cap(DC_BINNAMES), Cap(DC_BINS));
  EXPECT_EQ(Cap(DC_PAPERS), count("*PageSize "));  // the default forms database has no user forms
  EXPECT_EQ(Cap(DC_PAPERNAMES), Cap(DC_PAPERS));
  EXPECT_EQ(Cap(DC_PAPERSIZE), Cap(DC_PAPERS));
  EXPECT_EQ(Cap(DC_MEDIAREADY), Cap(DC_PAPERS));
  EXPECT_EQ(Cap(DC_ENUMRESOLUTIONS), resolutions > 0 ? resolutions : 1);  // none: the default once
  EXPECT_EQ(Cap(DC_COLORDEVICE), has("*ColorDevice: True") ? 1u : 0u);
  EXPECT_EQ(Cap(DC_COLLATE), has("\n*Collate True") ? 1u : 0u);
  EXPECT_EQ(Cap(DC_ORIENTATION), has("*LandscapeOrientation: Minus90") ? 270u : 90u);
  EXPECT_EQ(Cap(DC_PRINTRATE), number("*Throughput:"));
  EXPECT_EQ(Cap(DC_SIZE), 220u);
  EXPECT_EQ(Cap(DC_EXTRA), 1584u);
  EXPECT_EQ(Cap(DC_NUP), 8u);
  EXPECT_EQ(Cap(DC_PERSONALITY), 1u);
  EXPECT_NE(Cap(DC_MAXEXTENT), GDI_ERROR);
  EXPECT_NE(Cap(DC_MINEXTENT), GDI_ERROR);
  DWORD fields = Cap(DC_FIELDS);
  EXPECT_EQ(fields & 0x14713, 0x14713u);
  EXPECT_EQ((fields & DM_DUPLEX) != 0, has("*OpenUI *Duplex/"));
}

}  // namespace
