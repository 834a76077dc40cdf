// tvrsheet: opens the PostScript driver's property sheets headless and
// drives them as a person would; the work is in sheethost.cpp.
#include <cstdio>

#include "tools/tvrsheet/sheethost.h"

int main(int argc, char** argv) {
  SheetOptions options;
  std::string text, error;
  const int parsed = ParseSheetArguments(argc, argv, options, text, error);
  if (parsed != -1) {
    std::fputs(parsed == kSheetExitOk ? text.c_str() : ("tvrsheet: " + error + "\n").c_str(),
               parsed == kSheetExitOk ? stdout : stderr);
    return parsed;
  }
  std::string report;
  const int rc = RunSheet(options, report, error);
  std::fputs(report.c_str(), stdout);
  if (rc != kSheetExitOk) std::fprintf(stderr, "tvrsheet: %s\n", error.c_str());
  return rc;
}
