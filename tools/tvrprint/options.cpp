// The command line of tvrprint: options into a JobOptions, with a clear
// reason for every option or value it refuses.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "tools/tvrprint/host.h"
#include "tools/tvrprint/pages.h"

namespace {

// A whole positive decimal number of at most 6 digits.
bool ParseCount(std::string_view text, int& value) {
  // The six-digit cap keeps the running value at 999999 or less, so the int arithmetic below
  // cannot overflow. A sign, a blank or a point fails the digit test. Digits are stored as they
  // are read, so "12x" is refused with 12 left in value; use it only after true.
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // "0" and "000" get as far as this line and are refused here, while leading zeros before another
  // digit are accepted: "007" gives 7.
  return value > 0;
}

// The comparison is exact, case included, so "Portrait" is not taken for "portrait".
bool OneOf(const std::string& value, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed) {
    if (value == a) return true;
  }
  return false;
}

// The value of `name` taken from argv[i + 1] (or after '=').
struct Args {
  int argc;
  const char* const* argv;
  // Index of the word being read, starting after the program name. Value moves it on when it takes
  // the next word, so the loop in ParseArguments steps over that value instead of reading it as an
  // option.
  int i = 1;
  // Meaningful only while hasInline is true; it is not cleared from one word to the next.
  std::string inlineValue;
  bool hasInline = false;
  bool Value(const std::string& name, std::string& out, std::string& error) {
    // The following word is taken whatever it looks like: "--paper --color" makes "--color" the
    // paper name and sets no colour.
    if (hasInline) out = inlineValue;
    else if (i + 1 >= argc) return error = name + " needs a value", false;
    else out = argv[++i];
    // Catches both empty forms, "--paper=" and a following empty word, so callers never store an
    // empty string from here. The comma expression sets the error and then returns false.
    if (out.empty()) return error = name + " needs a value, not an empty one", false;
    return true;
  }
};

// Returns the exit code so that a caller can refuse and leave in one statement. The new message is
// built completely before it is assigned, which lets TakeValueOption pass error itself as the text
// to extend.
int Bad(std::string& error, const std::string& text) {
  error = text + " (tvrprint --help lists the options)";
  return kExitUsage;
}

// One option with a value; answers -1 when it was taken.
int TakeValueOption(const std::string& name, Args& args, JobOptions& o, std::string& error) {
  // The name is looked up before a value is fetched, so an unknown last word is reported as
  // unknown rather than as lacking a value. A new option with a value needs an entry here as well
  // as a branch below.
  static constexpr const char* kValueOptions[] = {"--model", "--paper", "--page-file", "--preview", "-o", "--output",
                                                  "--orientation", "--duplex", "--language", "--truetype", "--copies",
                                                  "--resolution", "--pages", "--nup", "--ppd", "--spool",
                                                  "--watermark", "--hold", "--pin"};
  if (std::find(std::begin(kValueOptions), std::end(kValueOptions), name) == std::end(kValueOptions)) {
    return Bad(error, "unknown option " + TvrQuoted(name));
  }
  std::string v;
  if (!args.Value(name, v, error)) return Bad(error, error);
  int n = 0;
  // The names, paths and hold details in these branches are stored as given, with no check here
  // beyond not being empty.
  if (name == "--model") o.model = v;
  else if (name == "--paper") o.paper = v;
  else if (name == "--page-file") o.pageFile = v;
  else if (name == "--preview") o.previewPrefix = v;
  else if (name == "-o" || name == "--output") o.output = v;
  else if (name == "--ppd") o.ppd = v;
  else if (name == "--hold") o.holdUser = v;
  else if (name == "--pin") o.pin = v;
  else if (name == "--orientation") {
    if (!OneOf(v, {"portrait", "landscape"})) return Bad(error, "--orientation takes portrait or landscape, not " + TvrQuoted(v));
    o.orientation = v;
  } else if (name == "--duplex") {
    if (!OneOf(v, {"none", "long", "short"})) return Bad(error, "--duplex takes none, long or short, not " + TvrQuoted(v));
    o.duplex = v;
  } else if (name == "--truetype") {
    if (!OneOf(v, {"outline", "bitmap", "graphics"}))
      return Bad(error, "--truetype takes outline, bitmap or graphics, not " + TvrQuoted(v));
    o.trueType = v;
  } else if (name == "--language") {
    if (!OneOf(v, {"pcl5", "hpgl2", "pclxl"}))
      return Bad(error, "--language takes pcl5, hpgl2 or pclxl, not " + TvrQuoted(v));
    o.language = v;
  } else if (name == "--watermark") {
    if (!OneOf(v, {"over", "behind", "both"})) return Bad(error, "--watermark takes over, behind or both, not " + TvrQuoted(v));
    o.watermark = v;
  } else if (name == "--spool") {
    if (!OneOf(v, {"direct", "recorded", "auto"})) {
      return Bad(error, "--spool takes direct, recorded or auto, not " + TvrQuoted(v));
    }
    o.spool = v;
  } else if (name == "--copies" || name == "--resolution") {
    // ParseCount is the only limit here, so anything from 1 to 999999 passes, whether or not the
    // model offers that resolution.
    if (!ParseCount(v, n)) return Bad(error, name + " takes a whole number above 0, not " + TvrQuoted(v));
    (name == "--copies" ? o.copies : o.resolution) = n;
  } else if (name == "--nup") {
    // The choices the model offers are checked when the job is set up.
    if (!ParseCount(v, n) || n > 16) return Bad(error, "--nup takes pages a sheet from 1 to 16, not " + TvrQuoted(v));
    o.pagesPerSheet = n;
  } else if (name == "--pages") {
    // Uses the same limit that the page description reader applies to its `page` lines, so both
    // sources of pages stop at the same count.
    if (!ParseCount(v, n) || n > kTvrMostPages)
      return Bad(error, "--pages takes a whole number from 1 to " + std::to_string(kTvrMostPages) + ", not " + TvrQuoted(v));
    o.pages = n;
  } else {
    return Bad(error, "unknown option " + TvrQuoted(name));
  }
  return -1;
}

std::string ModelList() {
  std::vector<std::string> models;
  std::string error;
  if (!ListModels(models, error)) return error + "\n";
  std::string text;
  for (const std::string& m : models) text += m + "\n";
  return text;
}

}  // namespace

// The limits and defaults in this text are typed by hand: the 9999 of --pages repeats
// kTvrMostPages, so the two must change together.
std::string UsageText() {
  return "usage: tvrprint [OPTIONS]\n"
         "Prints a job through the PCL driver (VJKEW2DD) into a print file.\n"
         "  --list-models            the models the driver offers\n"
         "  --model NAME             the printer model (default: the first)\n"
         "  --paper NAME             a paper of the model, as the driver names it\n"
         "  --orientation portrait|landscape\n"
         "  --copies N\n"
         "  --duplex none|long|short\n"
         "  --language pcl5|hpgl2|pclxl\n"
         "  --truetype outline|bitmap|graphics\n"
         "                           TrueType text downloaded as outline or bitmap soft fonts, or printed as graphics\n"
         "  --resolution DPI         one the model offers\n"
         "  --spool direct|recorded|auto\n"
         "                           the job's spool choice: printer language (default), the recorded\n"
         "                           stream a print processor plays back, or as the driver decides\n"
         "  --pages N                pages of the sample job, 1 to 9999 (default 2)\n"
         "  --nup N                  pages a sheet, one the driver offers (printed through HP-GL/2)\n"
         "  --page-file FILE         the pages of a page description\n"
         "  --ppd FILE               print the sample job through the PostScript driver of that PPD instead:\n"
         "                           its document events (a text stamp, a fax cover page) into the print file\n"
         "  --watermark over|behind|both\n"
         "                           the printer's sample watermark on every page, over or behind the content\n"
         "  --hold USER --pin PIN    a private held job: kept in the printer under USER until PIN (4 digits)\n"
         "                           is typed there (models that hold jobs)\n"
         "  --manual-duplex          both sides printed by hand, with --duplex long or short (models that\n"
         "                           offer it), with an instruction page; takes no value\n"
         "  --preview PREFIX         also write each sheet as PREFIX-N.png\n"
         "  --color, --colour        an RGB job (colour models); takes no value\n"
         "  -o FILE                  the print file (default: the job's name + .prn)\n"
         "  --help\n"
         "An option's value follows it as the next word or after '=' (--paper=A4);\n"
         "--color, --manual-duplex, --list-models and --help take none.\n"
         "In a page file, 'orientation' and 'paper' lines right after 'page' change the settings from that\n"
         "page on (the DC is reset between the pages).\n";
}

// Answers -1 when a job is to be printed; otherwise the value is the exit code, with the output in
// `text` for kExitOk and the reason in `error` for a refusal. Options are stored as they are met,
// so a repeated one keeps its last value and a refused command line may leave `o` partly filled.
int ParseArguments(int argc, const char* const* argv, JobOptions& o, std::string& text, std::string& error) {
  Args args{argc, argv, 1, {}, false};
  bool listModels = false;
  for (; args.i < argc; ++args.i) {
    std::string name = argv[args.i];
    // Must be reset for each word: after "--paper=A4 --model X", a stale flag would hand "A4" to
    // --model.
    args.hasInline = false;
    // Only words with two dashes are split, and at the first '=': "--output=a=b.prn" gives
    // "--output" and "a=b.prn", while "-o=x" stays whole and is refused as unknown. The value is
    // copied before the name is cut, because both come from the same string.
    if (name.rfind("--", 0) == 0 && name.find('=') != std::string::npos) {
      args.inlineValue = name.substr(name.find('=') + 1);
      args.hasInline = true;
      name = name.substr(0, name.find('='));
    }
    // A new option without a value must be added here too, or an '=' value given to it would be
    // dropped silently.
    const bool flag = name == "--help" || name == "-h" || name == "--list-models" || name == "--color" ||
                      name == "--colour" || name == "--manual-duplex";
    if (flag && args.hasInline) return Bad(error, name + " takes no value, not " + TvrQuoted(args.inlineValue));
    // Answers at once, so words after --help are not examined, though a bad option before it has
    // already been refused.
    if (name == "--help" || name == "-h") {
      text = UsageText();
      return kExitOk;
    }
    if (name == "--list-models") {
      // Only noted here, so the rest of the line is still checked: an unknown option after
      // --list-models is an error, and a later --help takes precedence.
      listModels = true;
    } else if (name == "--color" || name == "--colour") {
      o.colour = true;
    } else if (name == "--manual-duplex") {
      o.manualDuplex = true;
    } else {
      const int rc = TakeValueOption(name, args, o, error);
      if (rc != -1) return rc;
    }
  }
  // Tested after the loop so that the order of the two options does not matter. ParseCount refuses
  // 0, so a count above 0 can stand for "--pages was given".
  if (o.pages > 0 && !o.pageFile.empty()) return Bad(error, "--pages and --page-file cannot be used together");
  if (listModels) {
    text = ModelList();
    return kExitOk;
  }
  return -1;
}
