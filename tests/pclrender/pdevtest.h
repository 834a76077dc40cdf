// Test helpers of the PDEV tests: the five models of the data set as the
// PCLDEVMODE carries them, hand-made PCLDEVMODEs for a model and language, a
// printer whose driver file is the built VJKEW2DD, and one enabled PDEV.
#pragma once

#include <string>

#include "pclrender/ddi/ddihooks.h"
#include "pclrender/ddi/pdev_build.h"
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
// monochrome, one copy, direct output (DM 1076 = 1, spool choice 0).
PCLDEVMODE MakeTestDevmode(const TestModel& model, BYTE pdl);

// A fresh platform with a printer "Torvane Test" whose driver file is
// VJKEW2DD.DLL (the built library copied into the driver directory).
class PdevTest : public PlatTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // DrvEnablePDEV with GDIINFO and DEVINFO records of full size.
  PDEV* Enable(PCLDEVMODE* devmode);
  HANDLE printer_ = nullptr;
  GDIINFO gdi_{};
  DEVINFO devinfo_{};
};
