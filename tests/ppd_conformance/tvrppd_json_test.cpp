// What tvrppd --json prints for the PPDs of ppd_table.txt is what the driver
// holds in-process for the same bytes (parsed, packed and unpacked here):
// once when the tool parses and writes the cache files, once when it loads
// them. The files are copied into a temporary folder for the tool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "psui/core/ppd/bpd.h"
#include "tests/ppd_conformance/json_reader.h"
#include "tests/ppd_corpus/ppd_corpus.h"
#include "tests/support/ppdrig.h"
#include "win/windows.h"

namespace {

using Block = PackedPpd;

// Each file is parsed under the same made-up path and time stamp, so only the bytes can make two
// results differ. The caller must check the block for null before using it.
Block ParseInProcess(const std::string& bytes) { return PackPpdBytes(bytes, u"C:\\ppd\\TABLE.PPD", FILETIME{1, 1}); }

template <typename T>
T* Next(T* item) {
  // The link is typed as a generic list item, so the cast holds only on a chain whose members are
  // all T. The last item's null link comes back as null, which ends the loops below.
  return reinterpret_cast<T*>(item->head.link);
}
std::string Str(const char* s) { return s ? s : ""; }

// Tables dereferences the result at once, so an index passed from there must name an existing
// group. It filters out 0xFFFF first for that reason.
UIGROUP* GroupAt(PPDOBJ* ppd, WORD index) {
  return reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd->groups), index));
}

// Turns a stored option number into the text the tool should print. 255 gives an empty string and
// numbers above 4095 are not list indexes, so 5000 becomes "tray#5000". Both cases must come
// before the list lookup. An index that finds nothing gives "?", which shows up as a difference
// instead of a null dereference.
std::string OptionAt(PPDOBJ* ppd, WORD group, WORD option) {
  if (option == 255) return "";
  if (option > 4095) return "tray#" + std::to_string(option);
  UIGROUP* g = GroupAt(ppd, group);
  auto* o = g ? reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(g->options), option)) : nullptr;
  return o ? o->head.keyword : "?";
}

// The section is matched as a whole value, not tested bit by bit: 4 is DocumentSetup, while 0 or a
// combination such as 12 falls through to AnySetup.
const char* SectionName(WORD section) {
  switch (section) {
    case 1: return "ExitServer";
    case 2: return "Prolog";
    case 4: return "DocumentSetup";
    case 8: return "PageSetup";
    case 16: return "JCLSetup";
    default: return "AnySetup";
  }
}

// Compares one printed object with the in-process block; the differences.
class ToolView {
 public:
  // Keeps a pointer and a reference, not copies, so the block and the parsed JSON must both
  // outlive the view.
  ToolView(PPDOBJ* ppd, const JsonValue& json) : ppd_(ppd), j_(json) {}
  std::vector<std::string> Run() {
    Scalars();
    Groups();
    Papers();
    Custom();
    Tables();
    return diffs_;
  }

 private:
  void Num(const std::string& what, const JsonValue& v, double expected) {
    // A value of another kind counts as a difference even if its number happens to match. The
    // tolerance only absorbs decimal rounding: the smallest step of a Real is 1/256, about 0.0039,
    // far above 1e-9.
    if (v.kind != JsonValue::kNumber || std::fabs(v.number - expected) > 1e-9)
      diffs_.push_back(what + ": printed " + std::to_string(v.number) + ", held " + std::to_string(expected));
  }
  // A PSREAL counts 1/256 units while the tool prints plain numbers, so a held 156672 must be
  // printed as 612.
  void Real(const std::string& what, const JsonValue& v, PSREAL expected) { Num(what, v, expected / 256.0); }
  // Str maps a null pointer to an empty string, so a string that is absent and one that is empty
  // compare equal here. Unlike Num and Flag, the kind of the JSON value is not checked.
  void Text(const std::string& what, const JsonValue& v, const char* expected) {
    if (v.text != Str(expected)) diffs_.push_back(what + ": printed '" + v.text + "', held '" + Str(expected) + "'");
  }
  void Flag(const std::string& what, const JsonValue& v, bool expected) {
    if (v.kind != JsonValue::kBool || v.boolean != expected) diffs_.push_back(what + ": printed flag differs");
  }

  void Scalars() {
    Text("nickname", j_["nickname"], ppd_->nickName);
    Num("crc", j_["crc"], ppd_->crc);
    Num("languageLevel", j_["languageLevel"], ppd_->languageLevel);
    Num("protocols", j_["protocols"], ppd_->protocols);
    Num("landscape", j_["landscape"], ppd_->landscape);
    Num("ttRasterizer", j_["ttRasterizer"], ppd_->ttRasterizer);
    Num("freeVm", j_["freeVm"], ppd_->freeVm);
    Flag("colorDevice", j_["colorDevice"], ppd_->colorDevice != 0);
    Num("throughput", j_["throughput"], ppd_->throughput);
    Num("jobTimeout", j_["jobTimeout"], ppd_->jobTimeout);
    Num("waitTimeout", j_["waitTimeout"], ppd_->waitTimeout);
    Text("password", j_["password"], ppd_->password);
    Text("exitServer", j_["exitServer"], ppd_->exitServer);
    Text("fileVersion", j_["fileVersion"], ppd_->fileVersion);
    Text("jclBegin", j_["jclBegin"], ppd_->jclBegin);
    Text("jclToPs", j_["jclToPs"], ppd_->jclToPs);
    Text("jclEnd", j_["jclEnd"], ppd_->jclEnd);
    Real("screenAngle", j_["screenAngle"], ppd_->screenAngle);
    Real("screenFreq", j_["screenFreq"], ppd_->screenFreq);
    const JsonValue& hw = j_["hwMargins"];
    // The margins must be printed as an array exactly when the PPD gave them. Comparing the two
    // conditions catches both a missing array and an unexpected one, and the four values are read
    // only when both sides have them.
    if ((hw.kind == JsonValue::kArray) != (ppd_->hwMarginsGiven != 0)) {
      diffs_.push_back("hwMargins given differs");
    } else if (hw.kind == JsonValue::kArray) {
      for (size_t i = 0; i < 4; i++) Real("hwMargins", hw[i], ppd_->hwMargins[i]);
    }
    Num("defaultResolution", j_["defaultResolution"], PpdDefaultResolution(ppd_));
  }

  void Groups() {
    const std::vector<JsonValue>& groups = j_["groups"].items;
    size_t i = 0;
    for (UIGROUP* g = ppd_->groups; g != nullptr; g = Next(g), i++) {
      // Stopping here leaves i equal to the printed count although held groups remain, so the
      // check of i after the loop cannot see a short printout. With 5 held and 3 printed, i ends
      // at 3 and only LISTOBJ_Count reports the loss; with 3 held and 5 printed, i itself differs.
      if (i >= groups.size()) break;
      const JsonValue& p = groups[i];
      std::string key = g->head.keyword;
      Text("group", p["keyword"], g->head.keyword);
      Text(key + " translation", p["translation"], g->translation);
      Text(key + " type", p["type"], g->uiType == 0 ? "Boolean" : g->uiType == 2 ? "PickMany" : "PickOne");
      Flag(key + " installable", p["installable"], g->installable != 0);
      Flag(key + " hidden", p["hidden"], (g->flags & UIGF_HIDDEN) != 0);
      Num(key + " default", p["default"], g->defaultIndex);
      UIOPTION* def = UIGROUP_GetDefaultOption(g);
      // A group without a default option is expected to print an empty keyword.
      Text(key + " defaultKeyword", p["defaultKeyword"], def ? def->head.keyword : nullptr);
      const std::vector<JsonValue>& options = p["options"].items;
      size_t k = 0;
      for (UIOPTION* o = g->options; o != nullptr; o = Next(o), k++) {
        if (k >= options.size()) break;
        Text(key + " option", options[k]["keyword"], o->head.keyword);
        Text(key + "=" + o->head.keyword + " translation", options[k]["translation"], o->translation);
      }
      if (k != options.size() || UIGROUP_CountOptions(g) != options.size()) diffs_.push_back(key + ": option count");
    }
    if (i != groups.size() || LISTOBJ_Count(reinterpret_cast<LISTITEM*>(ppd_->groups)) != groups.size())
      diffs_.push_back("group count");
  }

  void Papers() {
    UIGROUP* papers = ppd_->predefined[UIGRP_PAGESIZE];
    const std::vector<JsonValue>& printed = j_["papers"].items;
    size_t i = 0;
    for (UIOPTION* o = papers ? papers->options : nullptr; o != nullptr; o = Next(o), i++) {
      if (i >= printed.size()) break;
      // The cast is valid only because this chain belongs to the page size group, whose options
      // are MEDIAOPTION records that begin as a UIOPTION.
      auto* m = reinterpret_cast<MEDIAOPTION*>(o);
      const JsonValue& p = printed[i];
      std::string key = std::string("paper ") + o->head.keyword;
      Text(key, p["keyword"], o->head.keyword);
      Real(key + " width", p["size"][0], m->width);
      Real(key + " height", p["size"][1], m->height);
      // The order is that of a PPD's ImageableArea, lower left corner and then upper right, and
      // must match the printed array index by index.
      const PSREAL area[4] = {m->left, m->bottom, m->right, m->top};
      for (size_t k = 0; k < 4; k++) Real(key + " imageable", p["imageable"][k], area[k]);
      Num(key + " paperNumber", p["paperNumber"], m->paperNumber);
    }
    if (i != printed.size() || UIGROUP_CountOptions(papers) != printed.size()) diffs_.push_back("paper count");
  }

  void Custom() {
    const JsonValue& c = j_["customSize"];
    // Limits and parameters are compared even when custom sizes are not allowed, so the tool has
    // to print them in that case too.
    Flag("customSize", c["allowed"], ppd_->customPageSize != 0);
    Real("maxMediaWidth", c["maxMedia"][0], ppd_->maxMediaWidth);
    Real("maxMediaHeight", c["maxMedia"][1], ppd_->maxMediaHeight);
    for (size_t i = 0; i < 5; i++) {
      const CUSTOMPARAM& p = ppd_->customParams[i];
      const JsonValue& q = c["params"][i];
      Num("custom order", q["order"], p.order);
      Num("custom type", q["type"], p.type);
      Real("custom min", q["min"], p.minimum);
      Real("custom max", q["max"], p.maximum);
    }
  }

  void Tables() {
    WORD n = ppd_->constraints ? ppd_->constraints->count : 0;
    const std::vector<JsonValue>& cs = j_["constraints"].items;
    if (cs.size() != n) diffs_.push_back("constraint count");
    // A differing count has already been reported; bounding by both sizes still compares the part
    // the two tables share.
    for (WORD i = 0; i < n && i < cs.size(); i++) {
      const CONSTRAINTENTRY& e = ConstraintEntries(ppd_->constraints)[i];
      std::string at = "constraint " + std::to_string(i);
      // An entry marked 0xFFFF must be printed as null, not left out, so that later entries keep
      // their index. Skipping it also keeps the marker from reaching GroupAt.
      if (e.group1 == 0xFFFF) {
        if (cs[i].kind != JsonValue::kNull) diffs_.push_back(at + ": printed as usable");
        continue;
      }
      Text(at, cs[i][0], GroupAt(ppd_, e.group1)->head.keyword);
      Text(at, cs[i][1], OptionAt(ppd_, e.group1, e.option1).c_str());
      Text(at, cs[i][2], GroupAt(ppd_, e.group2)->head.keyword);
      Text(at, cs[i][3], OptionAt(ppd_, e.group2, e.option2).c_str());
    }
    WORD d = ppd_->orderDeps ? ppd_->orderDeps->count : 0;
    const std::vector<JsonValue>& ds = j_["orderDependencies"].items;
    if (ds.size() != d) diffs_.push_back("order dependency count");
    for (WORD i = 0; i < d && i < ds.size(); i++) {
      const ORDERDEPENTRY& e = OrderDepEntries(ppd_->orderDeps)[i];
      std::string at = "order dependency " + std::to_string(i);
      // Order and section are compared before the 0xFFFF test because an unusable dependency still
      // prints them; only its feature becomes null. An unusable constraint is null as a whole.
      Real(at, ds[i]["order"], e.order);
      Text(at, ds[i]["section"], SectionName(e.section));
      if (e.group == 0xFFFF) {
        if (ds[i]["feature"].kind != JsonValue::kNull) diffs_.push_back(at + ": printed as usable");
        continue;
      }
      Text(at, ds[i]["feature"], GroupAt(ppd_, e.group)->head.keyword);
      Text(at, ds[i]["option"], OptionAt(ppd_, e.group, e.option).c_str());
    }
    DWORD f = ppd_->fontDir ? ppd_->fontDir->count : 0;
    const std::vector<JsonValue>& fs = j_["fonts"].items;
    if (fs.size() != f) diffs_.push_back("font count");
    for (DWORD i = 0; i < f && i < fs.size(); i++) {
      Num("font metric", fs[i][0], ppd_->fontDir->entries[i].metric);
      Num("font flags", fs[i][1], ppd_->fontDir->entries[i].flags);
    }
  }

  PPDOBJ* ppd_;
  const JsonValue& j_;
  std::vector<std::string> diffs_;
};

// Runs the tool over the files; one parsed object per output line.
std::vector<JsonValue> RunTool(const std::string& state, const std::vector<std::string>& files) {
  // TVR_STATE points the tool at the test's own state folder. The single quotes protect spaces,
  // but a path must not contain a single quote itself.
  std::string command = "TVR_STATE='" + state + "' '" + TVR_TVRPPD + "' --json";
  for (const std::string& f : files) command += " '" + f + "'";
  std::vector<std::string> errors;
  std::vector<JsonValue> out = ReadJsonLines(command, &errors);
  // These failures are not fatal, so the objects that could be read are still returned and the
  // caller's count check decides whether to go on.
  for (const std::string& error : errors) ADD_FAILURE() << error;
  return out;
}

TEST(TvrppdJson, PrintsWhatTheDriverHoldsParsedAndFromTheCacheFile) {
  std::vector<CorpusEntry> rows = ReadTableEntries(TVR_PPD_CORPUS_DIR, TVR_PPD_TABLE, nullptr);
  if (rows.empty()) GTEST_SKIP() << kNoPpdCorpus;
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / ("tvrppd_json_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "state");
  std::vector<std::string> files, bytes(rows.size());
  for (size_t i = 0; i < rows.size(); i++) {
    ASSERT_TRUE(ReadFileBytes(rows[i].path, &bytes[i]));
    // Naming by row index keeps corpus files with equal base names apart.
    files.push_back((dir / ("T" + std::to_string(i) + ".PPD")).string());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // tool starts.
    std::ofstream(files.back(), std::ios::binary) << bytes[i];
  }
  // The order matters: the first round starts with an empty folder and must parse, and the second
  // relies on the cache files it left. Each row of the table must therefore be a PPD whose cache
  // file gets written, or the cacheUsed check fails.
  for (bool cached : {false, true}) {
    std::vector<JsonValue> printed = RunTool((dir / "state").string(), files);
    // Rows and printed objects are paired by position below, which needs exactly one object per
    // file.
    ASSERT_EQ(printed.size(), rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
      SCOPED_TRACE(rows[i].uri + (cached ? " (cache file)" : " (parsed)"));
      EXPECT_EQ(printed[i]["cacheUsed"].boolean, cached);
      // The expected block is built afresh from the original bytes in both rounds, so a fault in
      // the tool's cache file cannot leak into what it is compared with.
      Block ours = ParseInProcess(bytes[i]);
      ASSERT_NE(ours, nullptr);
      std::vector<std::string> diffs = ToolView(ours.get(), printed[i]).Run();
      std::string listing;
      // Only the first 20 differences are listed, but the message still gives the full number.
      for (size_t d = 0; d < diffs.size() && d < 20; d++) listing += "\n  " + diffs[d];
      EXPECT_TRUE(diffs.empty()) << diffs.size() << " differences:" << listing;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
