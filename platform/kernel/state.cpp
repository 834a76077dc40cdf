// The state folder and the reset of all platform state.
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "internal.h"

namespace {

std::string& StateDirString() {
  static std::string dir;
  return dir;
}

}  // namespace

extern "C" const char* PlatStateDir() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* env = std::getenv("TVR_STATE");
    if (env != nullptr && *env != '\0') {
      StateDirString() = env;
    } else {
      const char* home = std::getenv("HOME");
      StateDirString() = std::string(home != nullptr ? home : "/tmp") + "/.local/state/tvr";
    }
    std::error_code ec;
    std::filesystem::create_directories(StateDirString(), ec);
  });
  return StateDirString().c_str();
}

extern "C" void PlatResetState() {
  // Areas that sit on others go first: the spooler keeps printers in the
  // registry, windows belong to modules.
  void (*const resets[])() = {
      TvrResetCompstui, TvrResetGdi,       TvrResetEngine,   TvrResetUser,
      TvrResetSpooler,  TvrResetRegistry,  TvrResetProcesses, TvrResetSecurity,
      TvrResetSync,     TvrResetModules,   TvrResetFiles,    TvrResetStrings,
      TvrResetMemory,   TvrResetClock,
  };
  for (auto reset : resets) {
    if (reset != nullptr) reset();
  }
  PlatClearFailures();
  std::error_code ec;
  const std::filesystem::path dir = PlatStateDir();
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
}
