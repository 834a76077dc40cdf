// tvrprint: prints a job through the PCL driver into a print file (the main
// job of the project); the work is in host.cpp.
#include <unistd.h>

#include <cstdio>

#include "tools/tvrprint/host.h"

namespace {

// Jobs of this many pages or more show progress even when stderr is no terminal.
constexpr int kLongJob = 20;

}  // namespace

int main(int argc, char** argv) {
  JobOptions options;
  std::string text, error;
  const int parsed = ParseArguments(argc, argv, options, text, error);
  if (parsed != -1) {
    std::fputs(parsed == kExitOk ? text.c_str() : ("tvrprint: " + error + "\n").c_str(), parsed == kExitOk ? stdout : stderr);
    return parsed;
  }
  const bool terminal = isatty(STDERR_FILENO) != 0;
  options.progress = [terminal](int page, int count) {
    if (!terminal && count < kLongJob) return;
    std::fprintf(stderr, terminal ? "\rtvrprint: page %d of %d" : "tvrprint: page %d of %d\n", page, count);
    if (terminal && page == count) std::fputc('\n', stderr);
  };
  JobResult result;
  const int rc = PrintJob(options, result, error);
  if (rc != kExitOk) {
    std::fprintf(stderr, "tvrprint: %s\n", error.c_str());
    return rc;
  }
  std::printf("tvrprint: %d page%s, %llu bytes of %s for the %s in %.2f s: %s\n", result.pages,
              result.pages == 1 ? "" : "s", result.bytes, result.language.c_str(), result.model.c_str(), result.seconds,
              result.output.c_str());
  return kExitOk;
}
