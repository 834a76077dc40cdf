// The sheet host's command line.
#include <cstdlib>
#include <cstring>

#include "tools/tvrsheet/sheethost.h"

namespace {

// Turns the command line into SheetOptions: what printer to set up, and a list of actions kept in
// the order typed. Most arguments are handled as they are met, while the choice between a PPD and
// a PCL model is checked after the loop, once both are known. Number is the strict integer reader
// behind --page and --set.
bool Number(const char* text, long* value) {
  char* end = nullptr;
  *value = std::strtol(text, &end, 10);
  // The first test refuses text without digits, the second anything left behind the number, such
  // as "12x".
  return end != text && *end == 0;
}

}  // namespace

std::string SheetUsage() {
  return "usage: tvrsheet [OPTIONS] PPD\n"
         "       tvrsheet [OPTIONS] --pcl MODEL\n"
         "Installs a printer of the PPD in the state folder ($TVR_STATE) and opens its\n"
         "document properties (or, with --printer-properties, its printer properties)\n"
         "through the PostScript UI DLL's entry points and compstui, as the spooler\n"
         "does; then does what the options say, in their order, and prints the DEVMODE\n"
         "fields and printer data that the sheet changed.\n"
         "\n"
         "  --pcl MODEL             a PCL printer of that model (\"Torvane TL 1200\", any\n"
         "                          case) through the PCL UI DLL instead of a PPD\n"
         "  --printer NAME          the printer's name (default \"Tvr PS Sheet\", with\n"
         "                          --pcl \"Tvr PCL Sheet\")\n"
         "  --printer-properties    the printer-properties sheet\n"
         "  --page N                show page N (from 1)\n"
         "  --png FILE              with --page: save that page as a PNG picture\n"
         "  --set ID=VALUE          set control ID of the page shown as a person would:\n"
         "                          a list entry (its number from 0 or its text), a\n"
         "                          check (0 or 1), a radio button (1) or a text\n"
         "  --apply                 press Apply\n"
         "  --ok                    press OK (the sheet closes)\n"
         "  --cancel                press Cancel (the sheet closes)\n"
         "  --help                  this text\n"
         "\n"
         "A sheet left open after the last option is cancelled. Exit status: 0 done,\n"
         "1 bad command line, 2 set-up failed, 3 an action could not be done.\n";
}

// Answers -1 when the run should go on, else the exit status to return. With kSheetExitOk the
// output is in `text`; with kSheetExitUsage the reason is in `error`, and `options` may be partly
// filled.
int ParseSheetArguments(int argc, char** argv, SheetOptions& options, std::string& text, std::string& error) {
  bool printerNamed = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Takes the following argument as the option's value and moves i past it, so the loop does not
    // read it again. `arg` still points at the option, which the message names.
    auto next = [&](const char* what) -> const char* {
      if (i + 1 < argc) return argv[++i];
      error = std::string(arg) + " needs " + what;
      return nullptr;
    };
    if (std::strcmp(arg, "--help") == 0) {
      // Help ends the parse at once, so later arguments are not looked at.
      text = SheetUsage();
      return kSheetExitOk;
    } else if (std::strcmp(arg, "--printer") == 0) {
      const char* value = next("a name");
      if (value == nullptr) return kSheetExitUsage;
      options.printer = value;
      printerNamed = true;
    } else if (std::strcmp(arg, "--pcl") == 0) {
      const char* value = next("a model name");
      if (value == nullptr) return kSheetExitUsage;
      options.pclModel = value;
    } else if (std::strcmp(arg, "--printer-properties") == 0) {
      options.printerProperties = true;
    } else if (std::strcmp(arg, "--page") == 0) {
      const char* value = next("a page number");
      long page = 0;
      if (value == nullptr) return kSheetExitUsage;
      if (!Number(value, &page) || page < 1) {
        error = "--page needs a page number from 1, not " + std::string(value);
        return kSheetExitUsage;
      }
      options.actions.push_back({SheetAction::kPage, int(page), {}, 0, {}});
    } else if (std::strcmp(arg, "--png") == 0) {
      const char* value = next("a file name");
      if (value == nullptr) return kSheetExitUsage;
      // The picture belongs to the page action just before it, so "--page 2 --png a.png" works,
      // while a --set between the two is refused.
      if (options.actions.empty() || options.actions.back().kind != SheetAction::kPage) {
        error = "--png follows a --page";
        return kSheetExitUsage;
      }
      options.actions.back().png = value;
    } else if (std::strcmp(arg, "--set") == 0) {
      const char* value = next("ID=VALUE");
      if (value == nullptr) return kSheetExitUsage;
      const char* equals = std::strchr(value, '=');
      long id = 0;
      // Splits at the first '=': "1002=a=b" gives control 1002 and the value "a=b". The id must
      // lie within 1 to 65535; the value may be empty.
      if (equals == nullptr || !Number(std::string(value, equals).c_str(), &id) || id <= 0 || id > 0xFFFF) {
        error = "--set needs ID=VALUE with a control id, not " + std::string(value);
        return kSheetExitUsage;
      }
      options.actions.push_back({SheetAction::kSet, 0, {}, unsigned(id), equals + 1});
    } else if (std::strcmp(arg, "--apply") == 0) {
      options.actions.push_back({SheetAction::kApply, 0, {}, 0, {}});
    } else if (std::strcmp(arg, "--ok") == 0) {
      options.actions.push_back({SheetAction::kOk, 0, {}, 0, {}});
    } else if (std::strcmp(arg, "--cancel") == 0) {
      // A lone "-" does not count as an option and is taken as the PPD path.
      options.actions.push_back({SheetAction::kCancel, 0, {}, 0, {}});
    } else if (arg[0] == '-' && arg[1] != 0) {
      error = "unknown option " + std::string(arg) + " (see --help)";
      return kSheetExitUsage;
    } else if (options.ppd.empty()) {
      options.ppd = arg;
    } else {
      error = "one PPD only (see --help)";
      return kSheetExitUsage;
    }
  }
  if (!options.pclModel.empty()) {
    if (!options.ppd.empty()) {
      error = "a PPD or --pcl, not both (see --help)";
      return kSheetExitUsage;
    }
    // Waits until all arguments are read, so that --printer keeps its name whether it stands
    // before or after --pcl.
    if (!printerNamed) options.printer = "Tvr PCL Sheet";
    return -1;
  }
  if (options.ppd.empty()) {
    error = "no PPD given (see --help)";
    return kSheetExitUsage;
  }
  return -1;
}
