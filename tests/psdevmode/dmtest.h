// The fixture of the DEVMODE tests: a printer installed over a driver folder
// of the test's own that holds the fixture PPD (or another PPD text), the
// PPD loaded as the driver loads it, the PPD-cache lock, and small helpers
// to read fields of a record at their fixed byte offsets.
#pragma once

#include <string>
#include <vector>

#include "byteorder.h"
#include "psui/core/psdevmode.h"
#include "tests/support/propstest.h"
#include "tvrtest.h"

class DmTest : public PlatTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Installs the printer with `ppdText` as its PPD (the fixture when empty);
  // loads the PPD into ppd_. The test fails when either step fails.
  void InstallWith(const std::string& ppdText);

  std::string folder_;
  HANDLE printer_ = nullptr;
  PPDOBJ* ppd_ = nullptr;
};

// The fixture PPD's text; empty when it cannot be read.
std::string FixturePpdText();
// Little-endian reads at an offset of a record.
inline DWORD Le16(const void* record, size_t at) { return Get16Le(static_cast<const BYTE*>(record) + at); }
inline DWORD Le32(const void* record, size_t at) { return Get32Le(static_cast<const BYTE*>(record) + at); }
// A wide string of a record as ASCII, at most `units` units.
std::string WideAt(const void* record, size_t at, size_t units);
