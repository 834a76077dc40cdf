// The fixture of the DEVMODE tests.
#include "dmtest.h"

#include <fstream>
#include <sstream>

#include "psui/core/devcaps.h"
#include "psui/core/ppdload.h"
#include "psui/core/ppdcache.h"
#include "tests/support/driverfolder.h"

// Gives each DEVMODE test its own driver folder, printer and loaded PPD, and reads the fixture
// text and record strings for them. SetUp prepares the lock, the PPD cache and the folder;
// InstallWith then writes the PPD there, installs the printer and loads the PPD from it. TearDown
// undoes this in an order that keeps the lock alive until the cache is flushed.
std::string FixturePpdText() {
  std::string root = TestSourceDir();
  if (root.empty()) root = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/"));
  std::ifstream file(root + "/tests/data/ppd/VJKEW1P3.PPD", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string WideAt(const void* record, size_t at, size_t units) {
  std::string text;
  for (size_t i = 0; i < units; i++) {
    DWORD c = Le16(record, at + 2 * i);
    if (c == 0) break;
    // Units outside ASCII become a question mark, so they cannot match an expected name by losing
    // their high byte.
    text.push_back(c < 0x80 ? char(c) : '?');
  }
  return text;
}

void DmTest::SetUp() {
  PlatTest::SetUp();
  InitializeCriticalSection(&psuiSemaphore);
  InitPpdCache();
  folder_ = MakeDriverFolder();
  ASSERT_FALSE(folder_.empty());
}

void DmTest::InstallWith(const std::string& ppdText) {
  std::string text = ppdText.empty() ? FixturePpdText() : ppdText;
  ASSERT_FALSE(text.empty());
  {
    // The inner block closes the stream, so the whole text is on disk before the printer is
    // installed and the PPD loaded.
    std::ofstream out(folder_ + "/VJKEW1P3.PPD", std::ios::binary);
    out << text;
  }
  printer_ = InstallPsPrinter();
  ASSERT_NE(printer_, nullptr);
  ppd_ = LoadPrinterPpd(printer_);
  ASSERT_NE(ppd_, nullptr);
}

void DmTest::TearDown() {
  // The null checks matter because TearDown also runs after a failed SetUp or InstallWith.
  if (ppd_ != nullptr) UnloadPpdFile(ppd_);
  FlushPpdCache();
  if (printer_ != nullptr) ClosePrinter(printer_);
  DeleteCriticalSection(&psuiSemaphore);
  if (!folder_.empty()) RemoveFolder(folder_);
  PlatTest::TearDown();
}
