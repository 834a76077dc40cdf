// Test driver folders: made under the temporary directory, mounted through
// the platform's files control, filled from the build's driver folder or its
// outside-extra folder.
#include "tests/support/driverfolder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tvrtest.h"
#include "win/files.h"
#include "win/plat.h"

// Puts a fresh host directory in the place of the driver directory and fills it with built
// modules. MakeDriverFolder comes first: its result is the folder that CopyBuilt writes to and
// RemoveFolder deletes, while DriverFileW names files there by their Windows path. Setup failures
// come back as an empty string or false, so the caller has to check them.
std::u16string DriverFileW(const char* fileName) { return std::u16string(kDriverDirW) + u"\\" + U16(fileName); }

std::string MakeDriverFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tvrdrv.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so from here on pattern is the real path.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  if (!PlatSetDriverDir(pattern.c_str())) return {};
  return pattern;
}

bool CopyBuilt(const std::string& folder, const char* soName, BuiltIn where) {
  std::filesystem::path from = where == BuiltIn::kDriverFolder ? TestDriverDir() : TVR_OUTSIDE_EXTRA_DIR;
  std::error_code ec;
  std::filesystem::copy_file(from / soName, std::filesystem::path(folder) / soName,
                             std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

void RemoveFolder(const std::string& folder) {
  // An empty name is what a failed MakeDriverFolder answers.
  if (folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

std::string ReadStateFile(const char* fileName) {
  std::ifstream in(std::string(PlatStateDir()) + "/" + fileName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
