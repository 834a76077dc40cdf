// Test support for the PCLDEVMODE tests: a fixture with VJKEW2DA's resources
// registered, the US locale and an installed printer of a chosen model.
#pragma once

#include "pcldevmode.h"
#include "tests/support/modeltest.h"

class PrinterTest : public ModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Installs printer `name` whose driver is the model name `model`.
  HANDLE Install(const char16_t* name, const char16_t* model);
  HANDLE printer_ = nullptr;
};

// Reads printer data `name` of exactly `size` bytes into `out`; false otherwise.
bool ReadPrinterValue(HANDLE printer, const char* name, void* out, DWORD size);
