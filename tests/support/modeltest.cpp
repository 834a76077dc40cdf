// Test support for the model tests: the registered module and devmodes.
#include "tests/support/modeltest.h"

#include <cstring>

#include "pclui/model/devmode/devmode.h"
#include "pclui/model/tables/modeldb.h"
#include "pclui/model/tables/pclutil.h"

// Registers the linked-in resources as a driver module for the length of one test and builds
// devmode records from the model tables. The platform is up before the module is registered, and
// TearDown goes in reverse, clearing gPclUiModule before the handle it holds is unregistered.
void ModelTest::SetUp() {
  PlatTest::SetUp();
  module_ = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.DLL", _tvr_resources,
                               _tvr_resource_count);
  gPclUiModule = module_;
}

void ModelTest::TearDown() {
  gPclUiModule = nullptr;
  PlatUnregisterModule(module_);
  PlatTest::TearDown();
}

DevmodeBytes MakeModelDevmode(HMODULE module, int index) {
  DevmodeBytes bytes{};
  DEVMODEW* dm = AsDevmode(bytes);
  // The public and extra sizes add up to the buffer: 220 + 1036 = 1256.
  dm->dmSize = 220;
  dm->dmDriverExtra = 1036;
  dm->dmSpecVersion = 0x0401;
  EXPECT_TRUE(LoadModelRecord(bytes.data() + kDmModelName, index, module)) << "model " << index;
  return bytes;
}

PCLDEVMODE DefaultsOf(HMODULE module, const char* driver) {
  PCLDEVMODE dm{};
  // Copying one byte less than the field keeps the zero terminator of the cleared record.
  std::strncpy(dm.driverNameA, driver, sizeof dm.driverNameA - 1);
  SetDefaultPclDevMode(module, &dm, 0, 0, nullptr, u"Torvane");
  return dm;
}
