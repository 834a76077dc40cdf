// Test helpers of the PDEV tests: the five models of the data set as the
// PCLDEVMODE carries them, hand-made PCLDEVMODEs for a model and language, a
// printer whose driver file is the built VJKEW2DD, and one enabled PDEV.
#pragma once

#include <string>
#include <vector>

#include "pclrender/ddi/hooks/ddihooks.h"
#include "pclrender/ddi/hooks/pdev_build.h"
#include "tvrtest.h"

// One model of resources/pclui/models.tvrc: the fields the renderer reads.
struct TestModel {
  const char* name;
  WORD memory;
  WORD fontCaps, jobCaps, finishCaps, paperCaps, colorCaps;
  WORD screenSet;
};
extern const TestModel kTestModels[5];

// A valid PCLDEVMODE of `model` for language `pdl`: Letter portrait at
// 600 dpi (5100 x 6600 pixels, printable 4800 x 6400 from (150, 100)),
// monochrome, one copy, direct output (jobOrigin = 1, spool choice 0).
PCLDEVMODE MakeTestDevmode(const TestModel& model, BYTE pdl);

// Tray entry `index` (0 to 10) written as the PCLDEVMODE lays the tray block
// out: the 16-bit entry word at byte 606 + 2 x index, the tray code at byte
// 628 + index and the paper type at byte 639 + index.
void SetDevmodeTray(PCLDEVMODE* devmode, int index, SHORT word, BYTE code, BYTE type);

// Writes the low `width` bytes (1, 2 or 4) of `value` little-endian at byte
// `offset` of the DEVMODE, as a caller's bytes would lie there.
void PutDevmodeBytes(PCLDEVMODE* devmode, size_t offset, DWORD value, int width);

// Every byte the spooler wrote for `job`; empty when it has no file.
std::vector<BYTE> JobFileBytes(DWORD job);

// Installs the driver "Torvane TL 1200" (VJKEW2DD.DLL over VJKEW2DA.DLL) and
// a printer `printerName` on LPT1: using it; the printer's handle
// (PRINTER_ALL_ACCESS), or null.
HANDLE InstallRendererPrinter(const char16_t* printerName);

// A fresh platform with a printer "Torvane Test" whose driver file is
// VJKEW2DD.DLL (the built library copied into the driver directory).
class PdevTest : public PlatTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // DrvEnablePDEV with GDIINFO and DEVINFO records of full size.
  PDEV* Enable(PCLDEVMODE* devmode);
  // A job of `pages` empty pages in a spool job of the test printer, through
  // DrvStartDoc, DrvStartPage, DrvSendPage and DrvEndDoc on a PDEV enabled
  // from `devmode` (no device surface, so for the languages that draw no
  // bands); every byte the job got, empty when a call failed.
  std::vector<BYTE> PrintEmptyPages(PCLDEVMODE* devmode, int pages);
  HANDLE printer_ = nullptr;
  GDIINFO gdi_{};
  DEVINFO devinfo_{};
};
