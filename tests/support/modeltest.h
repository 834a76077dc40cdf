// Test support for the tests of VJKEW2DA's models: its code registered as a
// module with its resources, and PCLDEVMODE buffers carrying a model's record.
#pragma once

#include <array>

#include "pcldevmode.h"
#include "tvrtest.h"
#include "win/windows.h"

// A test with VJKEW2DA's resources registered as gPclUiModule.
class ModelTest : public PlatTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  HMODULE module_ = nullptr;
};

// A zeroed 1256-byte PCLDEVMODE with its size fields, the model name and
// record of model `index` copied in (byte 308).
using DevmodeBytes = std::array<BYTE, 1256>;
DevmodeBytes MakeModelDevmode(HMODULE module, int index);
inline DEVMODEW* AsDevmode(DevmodeBytes& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

// The default record of the model named `driver` in the US locale
// (SetDefaultPclDevMode over a zeroed record carrying only the name).
PCLDEVMODE DefaultsOf(HMODULE module, const char* driver);
