// A private state folder for a benchmark's jobs (TVR_STATE points into it),
// made on first use and removed when the program ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

struct BenchFolder {
  std::string root;
  explicit BenchFolder(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) != nullptr) root = tmpl;
    setenv("TVR_STATE", (root + "/state").c_str(), 1);
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};
