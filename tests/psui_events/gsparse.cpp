// Ghostscript as the reference reader of the job-time PostScript.
#include "gsparse.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Writes a PostScript fragment to a temporary file, runs Ghostscript on it without a display and
// judges the result by exit status and output.
const char kTestProcset[] =
    "/NTPSOct95 100 dict dup begin\n"
    "/gs {gsave} bind def\n"
    "/gr {grestore} bind def\n"
    "/MF {findfont exch makefont setfont pop pop} bind def\n"
    "end def\n";

bool GsRuns(const std::string& postscript, std::string* log) {
  namespace fs = std::filesystem;
  // The process id keeps test programs that run side by side out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("tvr-gs-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path file = dir / "job.ps";
  {
    std::ofstream out(file, std::ios::binary);
    out << postscript;
  }
  const std::string command = "gs -q -dNODISPLAY -dBATCH -dNOPAUSE -dSAFER '" + file.string() + "' 2>&1";
  std::string output;
  // Stays -1 when the command cannot be started, so that counts as a failure.
  int status = -1;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    status = ::pclose(pipe);
  }
  fs::remove_all(dir, ec);
  if (log != nullptr) *log = output;
  // The output is searched as well, so an error that is reported with exit status 0 still fails.
  return status == 0 && output.find("Error") == std::string::npos;
}
