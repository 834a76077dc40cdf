// tvrppd FILE...: prints what the PostScript driver makes of each PPD, read
// through PpdCreate as the driver reads it (so the BPD cache file beside the
// PPD is used or rewritten): the main scalars, groups and options with their
// translations and defaults, papers with sizes and imageable areas, custom
// size limits and parameters, resolutions, constraints, order dependencies,
// fonts, the CRC and whether the cache file was used; --json, --quiet.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "psui/core/ppd/bpd.h"
#include "tools/jsonquote.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

// Takes the PPD files named on the command line one after another, has the driver's reader build a
// PPDOBJ from each and prints that object as indented text or as one JSON object. ShowFile is the
// path of one file: it checks the name and the file's status, mounts the parent folder under a
// Windows path, calls PpdCreateEx, sends messages to stderr and the listing to stdout, then
// deletes the object. Both printers walk the same linked lists and index tables, but the text cuts
// numbers to two decimals while the JSON keeps them exact. A file that fails does not stop the
// ones after it.
struct OPTIONS {
  bool json = false;
  bool quiet = false;
  std::vector<std::string> files;
};

// A PS real as points with two decimals.
std::string Points(PSREAL value) {
  // The low eight bits are the fraction, scaled to hundredths and cut, not rounded: 152381 is 595
  // whole points and 61 / 256, and 61 * 100 / 256 = 23, so it prints 595.23.
  char text[32];
  snprintf(text, sizeof(text), "%u.%02u", value / 256, (value % 256) * 100 / 256);
  return text;
}

// The cast is right only for a list whose nodes are UIGROUPs. The null link of the last node
// passes through and ends the callers' loops.
UIGROUP* NextGroup(const UIGROUP* g) { return reinterpret_cast<UIGROUP*>(g->head.link); }
UIOPTION* NextOption(const UIOPTION* o) { return reinterpret_cast<UIOPTION*>(o->head.link); }

// Only 0 and 2 are told apart; every other value reads as PickOne.
const char* UiType(WORD type) { return type == 0 ? "Boolean" : type == 2 ? "PickMany" : "PickOne"; }

// "Group=Option" for a table entry, with placeholders and "any".
std::string Feature(PPDOBJ* ppd, WORD group, WORD option) {
  // Tables name groups and options by their position in the lists. A position that finds nothing
  // prints as "?", so one bad entry does not end the listing.
  auto* g = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd->groups), group));
  if (g == nullptr) return "?";
  std::string text = g->head.keyword;
  // These two tests come before the look-up because neither value is a list position: 255 means
  // any option, and 4097, being above 4095, prints as tray#4097.
  if (option == 255) return text + "=*";
  if (option > 4095) return text + "=tray#" + std::to_string(option);
  auto* o = reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(g->options), option));
  return text + "=" + (o ? o->head.keyword : "?");
}

// The value is compared whole, not bit by bit, so 0 or a combination such as 4 + 8 = 12 comes out
// as AnySetup.
const char* Section(WORD section) {
  switch (section) {
    case 1: return "ExitServer";
    case 2: return "Prolog";
    case 4: return "DocumentSetup";
    case 8: return "PageSetup";
    case 16: return "JCLSetup";
    default: return "AnySetup";
  }
}

// The position here is the index into customParams, so the order must match that array. The text
// and JSON printers both rely on it.
const char* kCustomNames[5] = {"Width", "Height", "WidthOffset", "HeightOffset", "Orientation"};
// Indexed by a parameter's type in the text output, where PrintPapers first checks that the type
// is below 3; the JSON gives the bare number.
const char* kCustomTypes[3] = {"int", "real", "points"};

// A PS real exactly, as a JSON number of points.
std::string Exact(PSREAL value) {
  // 17 significant digits are enough: a 32-bit value has at most 8 digits before the point and 8
  // after it. 152381 prints as 595.23828125.
  char text[32];
  snprintf(text, sizeof(text), "%.17g", value / 256.0);  // exact: x/256 has at most 8 fraction digits
  return text;
}

// Takes a DWORD so that a masked flag, such as flags & UIGF_HIDDEN, counts as true whichever bit
// it is.
std::string Bool(DWORD value) { return value ? "true" : "false"; }

void PrintGroups(PPDOBJ* ppd) {
  printf("  groups: %u document, %u installable\n", ppd->docGroups, ppd->instGroups);
  DWORD i = 0;
  for (UIGROUP* g = ppd->groups; g != nullptr; g = NextGroup(g), i++) {
    // May be null, in which case the line shows "-" as the default.
    UIOPTION* def = UIGROUP_GetDefaultOption(g);
    printf("    [%u] %s%s%s %s%s%s%s, default %s\n", i, g->head.keyword, g->translation ? " / " : "",
           g->translation ? g->translation : "", UiType(g->uiType), g->installable ? ", installable" : "",
           (g->flags & UIGF_HIDDEN) ? ", hidden" : "", (g->flags & UIGF_JCL) ? ", JCL" : "", def ? def->head.keyword : "-");
    for (UIOPTION* o = g->options; o != nullptr; o = NextOption(o))
      printf("        %s%s%s\n", o->head.keyword, o->translation ? " / " : "", o->translation ? o->translation : "");
  }
}

void PrintPapers(PPDOBJ* ppd) {
  // Null when the PPD object has no page size group; the loop then starts at null and prints only
  // the heading.
  UIGROUP* papers = ppd->predefined[UIGRP_PAGESIZE];
  printf("  papers:\n");
  for (UIOPTION* o = papers ? papers->options : nullptr; o != nullptr; o = NextOption(o)) {
    // The cast holds because this is the page size group's list, whose nodes carry the size and
    // imageable area as well as the common option fields.
    auto* m = reinterpret_cast<MEDIAOPTION*>(o);
    printf("    %-14s %s x %s pt, imageable %s %s %s %s, paper number %u\n", o->head.keyword, Points(m->width).c_str(),
           Points(m->height).c_str(), Points(m->left).c_str(), Points(m->bottom).c_str(), Points(m->right).c_str(),
           Points(m->top).c_str(), m->paperNumber);
  }
  if (!ppd->customPageSize) {
    printf("  custom size: none\n");
    return;
  }
  printf("  custom size: max media %s x %s pt\n", Points(ppd->maxMediaWidth).c_str(), Points(ppd->maxMediaHeight).c_str());
  for (int i = 0; i < 5; i++) {
    const CUSTOMPARAM& p = ppd->customParams[i];
    // Order 0 leaves the parameter out of the text, while JsonCustom writes it all the same.
    if (p.order == 0) continue;
    printf("    %s: order %u, %s, %s to %s\n", kCustomNames[i], p.order, p.type < 3 ? kCustomTypes[p.type] : "?",
           Points(p.minimum).c_str(), Points(p.maximum).c_str());
  }
}

void PrintScalars(PPDOBJ* ppd) {
  printf("  protocols 0x%X, landscape %u, TrueType rasteriser %u, free VM %u, colour %s\n", ppd->protocols,
         ppd->landscape, ppd->ttRasterizer, ppd->freeVm, ppd->colorDevice ? "yes" : "no");
  // JsonQuote is used in the text output too: a null password or exit server prints as "", and
  // control bytes such as line breaks appear as escapes instead of breaking the layout.
  printf("  timeouts: job %u s, wait %u s; password %s; exit server %s\n", ppd->jobTimeout, ppd->waitTimeout,
         JsonQuote(ppd->password).c_str(), JsonQuote(ppd->exitServer).c_str());
  printf("  screen %s degrees at %s lines\n", Points(ppd->screenAngle).c_str(), Points(ppd->screenFreq).c_str());
  // Without this flag the four margins are not shown; the JSON has null in their place.
  if (ppd->hwMarginsGiven)
    printf("  hardware margins %s %s %s %s\n", Points(ppd->hwMargins[0]).c_str(), Points(ppd->hwMargins[1]).c_str(),
           Points(ppd->hwMargins[2]).c_str(), Points(ppd->hwMargins[3]).c_str());
}

void PrintRest(PPDOBJ* ppd) {
  printf("  resolutions (default %u dpi):", PpdDefaultResolution(ppd));
  UIGROUP* res = ppd->predefined[UIGRP_RESOLUTION];
  for (UIOPTION* o = res ? res->options : nullptr; o != nullptr; o = NextOption(o)) printf(" %s", o->head.keyword);
  printf("\n  constraints:\n");
  // The table pointer is tested along with the count, so a PPD object without constraints prints
  // the bare heading. The order dependencies and fonts below are guarded in the same way.
  for (WORD i = 0; ppd->constraints && i < ppd->constraints->count; i++) {
    const CONSTRAINTENTRY& e = ConstraintEntries(ppd->constraints)[i];
    // 0xFFFF in the first group marks an entry that cannot be used. It must be caught before
    // Feature takes it for a list position, and it still gets a line so that the entries keep
    // their count.
    if (e.group1 == 0xFFFF) {
      printf("    (unusable)\n");
      continue;
    }
    printf("    %s excludes %s\n", Feature(ppd, e.group1, e.option1).c_str(), Feature(ppd, e.group2, e.option2).c_str());
  }
  printf("  order dependencies:\n");
  for (WORD i = 0; ppd->orderDeps && i < ppd->orderDeps->count; i++) {
    const ORDERDEPENTRY& e = OrderDepEntries(ppd->orderDeps)[i];
    // The order is a PS real like the sizes: a stored 12928 prints as 50.50.
    printf("    %s %s: %s\n", Points(e.order).c_str(), Section(e.section),
           e.group == 0xFFFF ? "(unusable)" : Feature(ppd, e.group, e.option).c_str());
  }
  printf("  fonts: %u\n", ppd->fontDir ? ppd->fontDir->count : 0);
  for (DWORD i = 0; ppd->fontDir && i < ppd->fontDir->count; i++)
    printf("    metric %u flags 0x%X\n", ppd->fontDir->entries[i].metric, ppd->fontDir->entries[i].flags);
}

void PrintText(const char* file, PPDOBJ* ppd, const PPDCREATEINFO& info) {
  printf("%s\n  nickname: %s\n  CRC-16: 0x%04X, language level %u\n", file, ppd->nickName ? ppd->nickName : "-",
         ppd->crc, ppd->languageLevel);
  // The first true test decides the wording. PpdPackCut is asked only when the cache was neither
  // used nor written, to tell cut items from other causes.
  printf("  cache file: %s\n", info.fromBpd      ? "used"
                               : info.bpdWritten ? "rewritten"
                               : PpdPackCut(&info.pack) ? "not written (items cut)"
                                                        : "not written");
  if (info.parse.droppedEntries)
    printf("  dropped entries: %u (first at line %u)\n", info.parse.droppedEntries, info.parse.firstDroppedLine);
  PrintScalars(ppd);
  PrintGroups(ppd);
  PrintPapers(ppd);
  PrintRest(ppd);
}

// The options of a group as JSON.
std::string JsonOptions(const UIGROUP* g) {
  std::string out = "[";
  // A node other than the list's head gets a comma before it. A null translation becomes "", so in
  // the JSON it looks the same as an empty one.
  for (UIOPTION* o = g->options; o != nullptr; o = NextOption(o))
    out += std::string(o == g->options ? "" : ",") + "{\"keyword\":" + JsonQuote(o->head.keyword) +
           ",\"translation\":" + JsonQuote(o->translation) + "}";
  return out + "]";
}

std::string JsonGroups(PPDOBJ* ppd) {
  std::string out = "[";
  for (UIGROUP* g = ppd->groups; g != nullptr; g = NextGroup(g)) {
    // The JSON gives both the stored index and the keyword found for it; when no default option is
    // found, the keyword is "" and the index still shows what the group holds.
    UIOPTION* def = UIGROUP_GetDefaultOption(g);
    out += std::string(g == ppd->groups ? "" : ",") + "{\"keyword\":" + JsonQuote(g->head.keyword) +
           ",\"translation\":" + JsonQuote(g->translation) + ",\"type\":\"" + UiType(g->uiType) +
           "\",\"installable\":" + Bool(g->installable) + ",\"hidden\":" + Bool(g->flags & UIGF_HIDDEN) +
           ",\"jcl\":" + Bool(g->flags & UIGF_JCL) + ",\"default\":" + std::to_string(g->defaultIndex) +
           ",\"defaultKeyword\":" + JsonQuote(def ? def->head.keyword : nullptr) + ",\"options\":" + JsonOptions(g) + "}";
  }
  return out + "]";
}

std::string JsonPapers(PPDOBJ* ppd) {
  std::string out = "[";
  UIGROUP* papers = ppd->predefined[UIGRP_PAGESIZE];
  for (UIOPTION* o = papers ? papers->options : nullptr; o != nullptr; o = NextOption(o)) {
    auto* m = reinterpret_cast<MEDIAOPTION*>(o);
    // Reading papers->options needs no null check here, since the body runs only when the loop
    // started from an existing group.
    out += std::string(o == papers->options ? "" : ",") + "{\"keyword\":" + JsonQuote(o->head.keyword) +
           ",\"translation\":" + JsonQuote(o->translation) + ",\"size\":[" + Exact(m->width) + "," + Exact(m->height) +
           "],\"imageable\":[" + Exact(m->left) + "," + Exact(m->bottom) + "," + Exact(m->right) + "," + Exact(m->top) +
           "],\"paperNumber\":" + std::to_string(m->paperNumber) + "}";
  }
  return out + "]";
}

std::string JsonCustom(PPDOBJ* ppd) {
  std::string out = "{\"allowed\":" + Bool(ppd->customPageSize) + ",\"maxMedia\":[" + Exact(ppd->maxMediaWidth) + "," +
                    Exact(ppd->maxMediaHeight) + "],\"params\":[";
  // All five parameters are written in the order of kCustomNames, even when custom sizes are not
  // allowed or an order is 0, so the array keeps a fixed length.
  for (int i = 0; i < 5; i++) {
    const CUSTOMPARAM& p = ppd->customParams[i];
    out += std::string(i ? "," : "") + "{\"name\":\"" + kCustomNames[i] + "\",\"order\":" + std::to_string(p.order) +
           ",\"type\":" + std::to_string(p.type) + ",\"min\":" + Exact(p.minimum) + ",\"max\":" + Exact(p.maximum) + "}";
  }
  return out + "]}";
}

// "" for any option, "tray#N" for a tray placeholder.
std::string OptionName(PPDOBJ* ppd, WORD group, WORD option) {
  // Same special values as in Feature, again tested before the look-up, but "any" is an empty
  // string here and the group name is left to GroupName.
  if (option == 255) return "";
  if (option > 4095) return "tray#" + std::to_string(option);
  auto* g = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd->groups), group));
  // A missing group and a missing option both end as "?".
  auto* o = g ? reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(g->options), option)) : nullptr;
  return o ? o->head.keyword : "?";
}

std::string GroupName(PPDOBJ* ppd, WORD group) {
  auto* g = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd->groups), group));
  return g ? g->head.keyword : "?";
}

std::string JsonTables(PPDOBJ* ppd) {
  // The text starts with a comma because PrintJson appends it straight after the default
  // resolution.
  std::string out = ",\"constraints\":[";
  for (WORD i = 0; ppd->constraints && i < ppd->constraints->count; i++) {
    const CONSTRAINTENTRY& e = ConstraintEntries(ppd->constraints)[i];
    out += i ? "," : "";
    // An unusable entry becomes null instead of being skipped, so an index in the array is still
    // the index in the PPD's table.
    if (e.group1 == 0xFFFF) {
      out += "null";
      continue;
    }
    out += "[" + JsonQuote(GroupName(ppd, e.group1).c_str()) + "," + JsonQuote(OptionName(ppd, e.group1, e.option1).c_str()) +
           "," + JsonQuote(GroupName(ppd, e.group2).c_str()) + "," + JsonQuote(OptionName(ppd, e.group2, e.option2).c_str()) + "]";
  }
  out += "],\"orderDependencies\":[";
  for (WORD i = 0; ppd->orderDeps && i < ppd->orderDeps->count; i++) {
    const ORDERDEPENTRY& e = OrderDepEntries(ppd->orderDeps)[i];
    out += std::string(i ? "," : "") + "{\"order\":" + Exact(e.order) + ",\"section\":\"" + Section(e.section) + "\"";
    // Unlike a constraint, an unusable order dependency keeps its object with order and section;
    // only the feature and option keys are missing.
    if (e.group != 0xFFFF)
      out += ",\"feature\":" + JsonQuote(GroupName(ppd, e.group).c_str()) +
             ",\"option\":" + JsonQuote(OptionName(ppd, e.group, e.option).c_str());
    out += "}";
  }
  out += "],\"fonts\":[";
  for (DWORD i = 0; ppd->fontDir && i < ppd->fontDir->count; i++)
    out += std::string(i ? "," : "") + "[" + std::to_string(ppd->fontDir->entries[i].metric) + "," +
           std::to_string(ppd->fontDir->entries[i].flags) + "]";
  return out + "]";
}

std::string JsonScalars(PPDOBJ* ppd) {
  // A run of members with a leading comma and no braces, to be placed inside the object that
  // PrintJson has opened. The key hwMargins comes last because its value is chosen below.
  std::string out = ",\"languageLevel\":" + std::to_string(ppd->languageLevel) +
                    ",\"protocols\":" + std::to_string(ppd->protocols) + ",\"landscape\":" + std::to_string(ppd->landscape) +
                    ",\"ttRasterizer\":" + std::to_string(ppd->ttRasterizer) + ",\"freeVm\":" + std::to_string(ppd->freeVm) +
                    ",\"colorDevice\":" + Bool(ppd->colorDevice) + ",\"throughput\":" + std::to_string(ppd->throughput) +
                    ",\"jobTimeout\":" + std::to_string(ppd->jobTimeout) +
                    ",\"waitTimeout\":" + std::to_string(ppd->waitTimeout) + ",\"password\":" + JsonQuote(ppd->password) +
                    ",\"exitServer\":" + JsonQuote(ppd->exitServer) + ",\"fileVersion\":" + JsonQuote(ppd->fileVersion) +
                    ",\"jclBegin\":" + JsonQuote(ppd->jclBegin) + ",\"jclToPs\":" + JsonQuote(ppd->jclToPs) +
                    ",\"jclEnd\":" + JsonQuote(ppd->jclEnd) + ",\"screenAngle\":" + Exact(ppd->screenAngle) +
                    ",\"screenFreq\":" + Exact(ppd->screenFreq) + ",\"hwMargins\":";
  // null tells a reader that no margins were given, which four zeros could not.
  if (!ppd->hwMarginsGiven) return out + "null";
  return out + "[" + Exact(ppd->hwMargins[0]) + "," + Exact(ppd->hwMargins[1]) + "," + Exact(ppd->hwMargins[2]) + "," +
         Exact(ppd->hwMargins[3]) + "]";
}

void PrintJson(const char* file, PPDOBJ* ppd, const PPDCREATEINFO& info) {
  // The brace opened here is closed by the last append. JsonQuote escapes line breaks, so each
  // file's object stays on one line and the output can be split at newlines.
  std::string out = "{\"file\":" + JsonQuote(file) + ",\"nickname\":" + JsonQuote(ppd->nickName);
  out += ",\"crc\":" + std::to_string(ppd->crc) + ",\"cacheUsed\":" + Bool(info.fromBpd);
  out += ",\"cutLine\":" + std::to_string(info.parse.cutLine) + ",\"dropped\":" + std::to_string(info.parse.droppedEntries);
  out += JsonScalars(ppd);
  out += ",\"groups\":" + JsonGroups(ppd) + ",\"papers\":" + JsonPapers(ppd) + ",\"customSize\":" + JsonCustom(ppd);
  out += ",\"defaultResolution\":" + std::to_string(PpdDefaultResolution(ppd)) + JsonTables(ppd) + "}";
  printf("%s\n", out.c_str());
}

// The Windows folder under which a host folder is mounted, so that the
// driver's own file calls reach its files; one mount per folder, made on
// first use (a mount per file would make every path look-up walk them all).
// Empty when the mount fails.
std::string MountFolder(const std::string& folder) {
  // Static, so mounts last from one file to the next for the whole run.
  static std::map<std::string, std::string> mounts;
  auto it = mounts.find(folder);
  if (it != mounts.end()) return it->second;
  // The map grows by one with each new folder, failed ones included, so the names TVRPPD0, TVRPPD1
  // and so on do not repeat.
  std::string mount = "C:\\TVRPPD" + std::to_string(mounts.size());
  if (!PlatMount(mount.c_str(), folder.c_str())) mount.clear();
  // A failure is stored as an empty string too, so later files of that folder fail at once without
  // another mount attempt.
  return mounts[folder] = mount;
}

// The Windows form of a UTF-8 name; false when the bytes are not UTF-8.
bool WidenUtf8(const std::string& name, std::u16string* out) {
  // MultiByteToWideChar treats a length of 0 as an error, so an empty name is answered here.
  if (name.empty()) {
    out->clear();
    return true;
  }
  // The first call only counts UTF-16 units, which can be fewer than the bytes: a two-byte
  // accented letter becomes one unit. MB_ERR_INVALID_CHARS makes malformed bytes fail instead of
  // turning into replacement characters.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()), nullptr, 0);
  if (n <= 0) return false;
  out->assign(static_cast<size_t>(n), u'\0');
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()), out->data(),
                             n) == n;
}

// Why a named file cannot be handed to the reader, or null when it can: it
// must exist and be a regular file. Only its status is asked for, so a FIFO
// or a device is never opened (opening a FIFO for reading waits for a writer).
const char* RefusedFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  // With an error_code the status call reports failures without throwing. It follows symbolic
  // links, so a link to a regular file is accepted.
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  switch (status.type()) {
    case fs::file_type::regular: return nullptr;
    case fs::file_type::not_found: return "no such file";
    case fs::file_type::directory: return "not a regular file (a directory)";
    case fs::file_type::fifo: return "not a regular file (a FIFO)";
    case fs::file_type::character:
    case fs::file_type::block: return "not a regular file (a device)";
    case fs::file_type::socket: return "not a regular file (a socket)";
    // A status that could not be read for a reason other than a missing file ends here with error
    // set, for example a folder that may not be searched.
    default: return error ? "cannot read the file" : "not a regular file";
  }
}

// A warning that the PPD had more of an item than the cache file holds.
void WarnCut(const std::string& file, DWORD had, const char* what, DWORD kept) {
  fprintf(stderr, "%s: warning: %u %s, the cache file holds at most %u: kept the first %u\n", file.c_str(), had, what,
          PPD_PACKED_MAX, kept);
}

// Warnings for what the cache format could not hold and packing cut.
void ReportCuts(const std::string& file, const PPDPACKINFO& pack) {
  // A count that differs from its kept count means that packing dropped the tail of that table.
  if (pack.groups != pack.groupsKept) WarnCut(file, pack.groups, "UI groups", pack.groupsKept);
  // Only the first group that was cut is recorded by name and size; further ones are just hinted
  // at in the last part of the message.
  if (pack.optionGroupsCut != 0)
    fprintf(stderr, "%s: warning: UI group %s has %u options, the cache file holds at most %u: kept the first %u%s\n",
            file.c_str(), pack.firstOptionGroup, pack.firstOptions, PPD_PACKED_MAX, PPD_PACKED_MAX,
            pack.optionGroupsCut > 1 ? " (and so in further groups)" : "");
  if (pack.constraints != pack.constraintsKept) WarnCut(file, pack.constraints, "constraints", pack.constraintsKept);
  if (pack.orderDeps != pack.orderDepsKept) WarnCut(file, pack.orderDeps, "order dependencies", pack.orderDepsKept);
}

// Reads one PPD through the sandbox, from its mounted folder. 0 when it parsed.
int ShowFile(const OPTIONS& options, const std::string& file) {
  // Messages go to stderr after what was printed of the files before.
  fflush(stdout);
  if (file.empty()) {
    fprintf(stderr, "\"\": the file name is empty\n");
    return 1;
  }
  std::u16string wideName;
  // The whole name is checked before the file system is touched; the converted text itself is
  // replaced further down.
  if (!WidenUtf8(file, &wideName)) {
    fprintf(stderr, "%s: the file name is not valid UTF-8\n", file.c_str());
    return 1;
  }
  std::error_code error;
  // A bare name such as x.ppd has an empty parent path; made absolute, it gets the current folder,
  // which can then be mounted.
  std::filesystem::path path = std::filesystem::absolute(file, error);
  const char* refused = error ? "cannot read the file" : RefusedFile(path);
  if (refused != nullptr) {
    fprintf(stderr, "%s: %s\n", file.c_str(), refused);
    return 1;
  }
  std::string mount = MountFolder(path.parent_path().string());
  // The mount name is plain ASCII, so copying it char by char gives correct UTF-16.
  std::u16string windowsPath(mount.begin(), mount.end());
  // The result is not tested because the last component is a piece of the name that passed the
  // check above.
  WidenUtf8(path.filename().string(), &wideName);
  windowsPath += u'\\';
  windowsPath += wideName;
  // Zeroed so that the failure branch can read it even when an empty mount skipped the reader:
  // reason is then null and the general message is used.
  PPDCREATEINFO info{};
  PPDOBJ* ppd = !mount.empty() ? PpdCreateEx(windowsPath.c_str(), &info) : nullptr;
  if (ppd == nullptr) {
    const char* reason = info.parse.reason ? info.parse.reason : "cannot read the file";
    if (info.parse.failLine != 0)
      fprintf(stderr, "%s:%u: %s\n", file.c_str(), info.parse.failLine, reason);
    else
      fprintf(stderr, "%s: %s\n", file.c_str(), reason);
    return 1;
  }
  // A cut last entry is dropped and the rest kept: a warning, not a failure.
  if (info.parse.cutLine != 0 && !options.quiet)
    fprintf(stderr, "%s:%u: warning: %s\n", file.c_str(), info.parse.cutLine, info.parse.reason);
  if (!options.quiet) ReportCuts(file, info.pack);
  // json is tested first, so --json with --quiet still prints the object and loses only the
  // warnings.
  if (options.json)
    PrintJson(file.c_str(), ppd, info);
  else if (!options.quiet)
    PrintText(file.c_str(), ppd, info);
  // Comes after the printing, which reads strings and lists through ppd.
  PpdDelete(ppd);
  return 0;
}

bool ParseArguments(int argc, char** argv, OPTIONS* options) {
  // Switches may stand before or after files and hold for all of them. An unknown argument with a
  // leading dash is refused, so such a file must be named as ./-x.ppd; an empty argument is taken
  // as a file and rejected by ShowFile.
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--json") == 0)
      options->json = true;
    else if (strcmp(argv[i], "--quiet") == 0)
      options->quiet = true;
    else if (argv[i][0] == '-')
      return false;
    else
      options->files.push_back(argv[i]);
  }
  return !options->files.empty();
}

}  // namespace

int main(int argc, char** argv) {
  OPTIONS options;
  if (!ParseArguments(argc, argv, &options)) {
    fprintf(stderr,
            "usage: tvrppd [--json] [--quiet] FILE...\n"
            "  Reads each PPD as the PostScript driver does (the .BPD cache file beside it is\n"
            "  used when current, otherwise rewritten) and prints what the driver makes of it.\n"
            "  --json   one JSON object per file\n"
            "  --quiet  print only failures\n");
    // 2 is kept for wrong usage, apart from the 1 for files that failed.
    return 2;
  }
  int failures = 0;
  for (const std::string& file : options.files) failures += ShowFile(options, file);
  // The count is reduced to 0 or 1 because an exit status commonly keeps only its low eight bits,
  // where 256 failures would read as success.
  return failures == 0 ? 0 : 1;
}
