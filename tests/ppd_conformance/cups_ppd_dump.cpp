// cups_ppd_dump: a native (host) program that prints what the CUPS library's
// PPD API makes of each PPD, one JSON object a line, for the conformance test;
// with --bench ROUNDS it times ppdOpenFile + ppdClose over the files instead.
// Strings are written byte for byte: every byte outside printable ASCII as
// \u00XX, so the reader on the other side gets the same bytes back.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The PPD functions are deprecated in the library, but they are what the
// comparison is about.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

#include "tools/jsonquote.h"

namespace {

// Turns what CUPS reads from each PPD into one line of JSON, or times the opening and closing of
// the files. Dump opens a file, joins the pieces that the helpers build from the ppd_file_t,
// prints the line and only then closes the file, because the strings and arrays belong to that
// object. Options appends to the caller's string while the other helpers return their own. Reals
// are printed with four decimals throughout, so equal values give equal text.
std::string Number(double value) {
  char text[40];
  snprintf(text, sizeof(text), "%.4f", value);
  return text;
}

// The attributes whose values the comparison reads, in file order.
constexpr const char* kAttributes[] = {
    "FileVersion",   "FreeVM",        "Password",      "ExitServer",     "SuggestedJobTimeout",
    "SuggestedWaitTimeout", "MaxMediaWidth", "MaxMediaHeight", "HWMargins", "ScreenAngle",
    "ScreenFreq",    "OrderDependency", "NonUIConstraints", "PrintPSError", "LanguageLevel",
    "NickName",      "Protocols",     "TTRasterizer",  "LandscapeOrientation", "Throughput",
    "ColorDevice",   "JCLBegin",      "JCLEnd",        "JCLToPSInterpreter", "LanguageEncoding",
    "Extensions",    "CustomPageSize",
};

bool Wanted(const char* name) {
  for (const char* a : kAttributes)
    if (strcmp(a, name) == 0) return true;
  return false;
}

// The attribute's option keyword, the word after its main keyword ("*Name
// Option: value"); CUPS keeps it in a field of its own naming.
const char* OptionKeyword(const ppd_attr_t* a) { return a->spec; }

std::string Attributes(ppd_file_t* ppd) {
  std::string out = "[";
  for (int i = 0; i < ppd->num_attrs; i++) {
    ppd_attr_t* a = ppd->attrs[i];
    if (!Wanted(a->name)) continue;
    // The index cannot decide on the comma, since unwanted attributes are skipped; anything beyond
    // the opening bracket means an element is already there.
    if (out.size() > 1) out += ",";
    out += "[" + JsonQuote(a->name) + "," + JsonQuote(OptionKeyword(a)) + "," + JsonQuote(a->value) + "]";
  }
  return out + "]";
}

const char* Section(ppd_section_t section) {
  switch (section) {
    case PPD_ORDER_DOCUMENT: return "DocumentSetup";
    case PPD_ORDER_EXIT: return "ExitServer";
    case PPD_ORDER_JCL: return "JCLSetup";
    case PPD_ORDER_PAGE: return "PageSetup";
    case PPD_ORDER_PROLOG: return "Prolog";
    // Covers PPD_ORDER_ANY and any value not named above.
    default: return "AnySetup";
  }
}

std::string Option(ppd_file_t* ppd, const char* group, ppd_option_t* o) {
  // Whatever is neither Boolean nor PickMany is reported as PickOne.
  const char* ui = o->ui == PPD_UI_BOOLEAN ? "Boolean" : o->ui == PPD_UI_PICKMANY ? "PickMany" : "PickOne";
  std::string out = "{\"keyword\":" + JsonQuote(o->keyword) + ",\"text\":" + JsonQuote(o->text) + ",\"group\":" + JsonQuote(group) +
                    ",\"ui\":\"" + ui + "\",\"default\":" + JsonQuote(o->defchoice) +
                    ",\"custom\":" + (ppdFindCustomOption(ppd, o->keyword) ? "true" : "false") +
                    ",\"order\":" + Number(o->order) + ",\"section\":\"" + Section(o->section) + "\",\"choices\":[";
  for (int i = 0; i < o->num_choices; i++) {
    ppd_choice_t* c = o->choices + i;
    // The std::string makes the additions join text; two plain literals could not be added.
    out += std::string(i ? "," : "") + "[" + JsonQuote(c->choice) + "," + JsonQuote(c->text) + "]";
  }
  return out + "]}";
}

void Options(ppd_file_t* ppd, ppd_group_t* group, std::string* out) {
  for (int i = 0; i < group->num_options; i++) {
    // The string ends in '[' only just after the array was opened, since every option ends in '}'.
    // This lets one test place the commas across groups and nested calls.
    if (out->back() != '[') *out += ",";
    *out += Option(ppd, group->name, group->options + i);
  }
  // Options of subgroups go into the same flat list, each under its subgroup's own name and after
  // the options of the parent group.
  for (int i = 0; i < group->num_subgroups; i++) Options(ppd, group->subgroups + i, out);
}

std::string Custom(ppd_file_t* ppd) {
  std::string out = "[";
  ppd_coption_t* page = ppdFindCustomOption(ppd, "PageSize");
  // A PPD without custom page sizes gives an empty array, so the key is present in every
  // successful line.
  if (page == nullptr) return "[]";
  // CUPS keeps the position of this walk inside the option, so the first call must come before the
  // next ones, and a second walk over the same option would disturb it.
  for (ppd_cparam_t* p = ppdFirstCustomParam(page); p != nullptr; p = ppdNextCustomParam(page)) {
    const char* type = p->type == PPD_CUSTOM_POINTS ? "points"
                       : p->type == PPD_CUSTOM_REAL ? "real"
                       : p->type == PPD_CUSTOM_INT  ? "int"
                                                    : "other";
    // The limits are a union, so the type decides which member is read: an integer limit of 5 read
    // as a float would print as 0.0000.
    double lo = p->type == PPD_CUSTOM_INT ? p->minimum.custom_int : p->minimum.custom_real;
    double hi = p->type == PPD_CUSTOM_INT ? p->maximum.custom_int : p->maximum.custom_real;
    if (out.size() > 1) out += ",";
    out += "[" + JsonQuote(p->name) + "," + std::to_string(p->order) + ",\"" + type + "\"," + Number(lo) + "," + Number(hi) + "]";
  }
  return out + "]";
}

void Dump(const char* file) {
  ppd_file_t* ppd = ppdOpenFile(file);
  // A file that cannot be opened still gets its line, with ok false, so each file named has one
  // line of output. The status describes the latest open and must be fetched before another one.
  if (ppd == nullptr) {
    int line = 0;
    ppd_status_t status = ppdLastError(&line);
    printf("{\"file\":%s,\"ok\":false,\"error\":%s,\"line\":%d}\n", JsonQuote(file).c_str(), JsonQuote(ppdErrorString(status)).c_str(),
           line);
    return;
  }
  std::string out = "{\"file\":" + JsonQuote(file) + ",\"ok\":true,\"nickname\":" + JsonQuote(ppd->nickname) +
                    ",\"languageLevel\":" + std::to_string(ppd->language_level) +
                    ",\"colorDevice\":" + std::to_string(ppd->color_device) +
                    ",\"variableSizes\":" + std::to_string(ppd->variable_sizes) +
                    ",\"landscape\":" + std::to_string(ppd->landscape) +
                    ",\"throughput\":" + std::to_string(ppd->throughput) + ",\"jclBegin\":" + JsonQuote(ppd->jcl_begin) +
                    ",\"jclPs\":" + JsonQuote(ppd->jcl_ps) + ",\"jclEnd\":" + JsonQuote(ppd->jcl_end) +
                    ",\"langEncoding\":" + JsonQuote(ppd->lang_encoding) + ",\"langVersion\":" + JsonQuote(ppd->lang_version) +
                    ",\"ttRasterizer\":" + JsonQuote(ppd->ttrasterizer) + ",\"protocols\":" + JsonQuote(ppd->protocols) +
                    ",\"customMin\":[" + Number(ppd->custom_min[0]) + "," + Number(ppd->custom_min[1]) +
                    "],\"customMax\":[" + Number(ppd->custom_max[0]) + "," + Number(ppd->custom_max[1]) +
                    "],\"customMargins\":[" + Number(ppd->custom_margins[0]) + "," + Number(ppd->custom_margins[1]) + "," +
                    Number(ppd->custom_margins[2]) + "," + Number(ppd->custom_margins[3]) + "]";
  out += ",\"options\":[";
  // All groups write into one array; the group name inside each option is the only trace of the
  // grouping.
  for (int i = 0; i < ppd->num_groups; i++) Options(ppd, ppd->groups + i, &out);
  out += "],\"sizes\":[";
  for (int i = 0; i < ppd->num_sizes; i++) {
    ppd_size_t* s = ppd->sizes + i;
    // Width and length come first, then the edges in the order left, bottom, right, top, in
    // points. The edges are positions on the page and not margin widths.
    out += std::string(i ? "," : "") + "[" + JsonQuote(s->name) + "," + Number(s->width) + "," + Number(s->length) + "," +
           Number(s->left) + "," + Number(s->bottom) + "," + Number(s->right) + "," + Number(s->top) + "]";
  }
  out += "],\"custom\":" + Custom(ppd) + ",\"constraints\":[";
  for (int i = 0; i < ppd->num_consts; i++) {
    ppd_const_t* c = ppd->consts + i;
    // Each constraint is four strings: an option and its choice, then the option and choice it
    // conflicts with.
    out += std::string(i ? "," : "") + "[" + JsonQuote(c->option1) + "," + JsonQuote(c->choice1) + "," + JsonQuote(c->option2) + "," +
           JsonQuote(c->choice2) + "]";
  }
  out += "],\"attributes\":" + Attributes(ppd) + "}";
  // Printed in one piece after everything is built, and before ppdClose frees the data.
  printf("%s\n", out.c_str());
  ppdClose(ppd);
}

// Opens and closes every file `rounds` times; prints the mean time of one
// pass over all files and the number of files that opened.
int Bench(int rounds, int count, char** files) {
  int opened = 0;
  // The steady clock is not moved by changes to the system time during a run.
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; r++) {
    for (int i = 0; i < count; i++) {
      ppd_file_t* ppd = ppdOpenFile(files[i]);
      if (ppd != nullptr) {
        // Counted in the first round only, so the number is of files and not of opens. Failed
        // opens still add to the measured time.
        if (r == 0) opened++;
        ppdClose(ppd);
      }
    }
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // The division needs at least one round, which main makes sure of.
  printf("{\"files\":%d,\"opened\":%d,\"rounds\":%d,\"secondsPerPass\":%.9f}\n", count, opened, rounds, took.count() / rounds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A round count that is zero, negative or not a number becomes 1. The files start at the fourth
  // argument, after the program name, the switch and the count.
  if (argc >= 3 && strcmp(argv[1], "--bench") == 0) return Bench(atoi(argv[2]) > 0 ? atoi(argv[2]) : 1, argc - 3, argv + 3);
  if (argc < 2) {
    fprintf(stderr, "usage: cups_ppd_dump FILE... | cups_ppd_dump --bench ROUNDS FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; i++) Dump(argv[i]);
  // The exit code is 0 even when some files failed to open; the reader must look at each line's ok
  // field.
  return 0;
}
