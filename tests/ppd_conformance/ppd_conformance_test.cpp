// Conformance with the CUPS library on real PPDs: for each file of
// ppd_table.txt, what the driver makes of it (parsed, packed and unpacked
// in-process) is compared with the dump of CUPS's PPD API (cups_ppd_dump).
// Where the driver's own rules make a result differ by design, the
// comparison applies that rule, named in kRules; every other difference fails.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "psui/core/ppd/bpd.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "tests/ppd_conformance/json_reader.h"
#include "tests/ppd_corpus/ppd_corpus.h"
#include "win/windows.h"

namespace {

// The driver's rules that make its view differ from CUPS's, as applied below.
//  R1 The PageSize feature collects every paper named by PageSize, PageRegion,
//     ImageableArea or PaperDimension; PageRegion is no feature of its own.
//  R2 The memory feature is the predefined group VMOption, filled by
//     InstalledMemory and VMOption entries.
//  R3 Resolution, JCLResolution and SetResolution options are one feature,
//     Resolution.
//  R4 OpenUI of a keyword that the keyword table knows without a predefined
//     group (ManualFeed, ...) is ignored; such options exist only through
//     their own entries, as Boolean features without translation.
//  R5 A default that names no option gives the first option (index 0); the
//     first Default entry stays.
//  R6 CUPS adds a "Custom" choice for CustomPageSize True and custom options,
//     a "General" group and sizes for custom pages; the driver keeps custom
//     sizes as parameters only.
//  R7 Translations are the file's bytes; CUPS converts them to UTF-8 by the
//     LanguageEncoding and cuts them to 80 bytes; text whose bytes are not
//     valid in the declared encoding (EUC-JP bytes in a JIS83-RKSJ file) has
//     no defined UTF-8 form and is not compared.
//  R8 Imageable areas are normalised when packed: negative numbers are 0,
//     the right and top edges are cut to the paper, an empty area becomes the
//     whole paper, and a paper without both dimensions has none.
//  R9 Features created inside OpenGroup InstallableOptions are installable,
//     and so is VMOption.
//  R10 Constraints keep every UIConstraints and NonUIConstraints entry, in
//     file order; one naming a feature or option the file lacks is unusable
//     (first group 0xFFFF), unless its option is a tray placeholder.
//  R11 A once-only keyword keeps its first value.
//  R13 An option without translation has none; CUPS supplies one (the
//     keyword, Yes/No, or a standard name such as Media Size).
//  R14 A predefined feature (PageSize, InputSlot, Duplex, Collate,
//     Resolution, VMOption) exists through its entries alone, without OpenUI.
//  R12 The custom page size flag is cleared when neither MaxMediaWidth nor
//     MaxMediaHeight was given.

constexpr const WCHAR* kPath = u"C:\\ppd\\TABLE.PPD";

struct TableRow {
  std::string uri;
  std::string path;
};

std::vector<TableRow> ReadTable() {
  std::vector<TableRow> rows;
  std::map<std::string, std::string> paths;
  for (const CorpusEntry& e : ReadCorpusManifest(TVR_PPD_CORPUS_DIR)) paths[e.uri] = e.path;
  if (paths.empty()) return rows;
  std::string table;
  EXPECT_TRUE(ReadFileBytes(TVR_PPD_TABLE, &table));
  size_t at = 0;
  while (at < table.size()) {
    size_t end = table.find('\n', at);
    if (end == std::string::npos) end = table.size();
    std::string line = table.substr(at, end - at);
    at = end + 1;
    line = line.substr(0, line.find('#'));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    auto it = paths.find(line);
    EXPECT_NE(it, paths.end()) << line << " is not in the installed archives";
    if (it != paths.end()) rows.push_back({line, it->second});
  }
  return rows;
}

// Runs the CUPS dump over the files; one object per file, in order.
std::vector<JsonValue> DumpWithCups(const std::vector<TableRow>& rows) {
  std::string command = std::string("'") + TVR_CUPS_PPD_DUMP + "'";
  for (const TableRow& r : rows) command += " '" + r.path + "'";
  std::vector<JsonValue> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::string text;
  char chunk[65536];
  for (size_t n; (n = fread(chunk, 1, sizeof(chunk), pipe)) > 0;) text.append(chunk, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    JsonValue value;
    std::string error;
    EXPECT_TRUE(ParseJson(std::string_view(text).substr(at, end - at), &value, &error)) << error;
    out.push_back(std::move(value));
    at = end + 1;
  }
  return out;
}

struct BlockDeleter {
  void operator()(PPDOBJ* ppd) const { PpdDelete(ppd); }
};
using Block = std::unique_ptr<PPDOBJ, BlockDeleter>;

Block ParseOurs(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, &bytes)) return nullptr;
  FILETIME time{1, 1};
  PPDOBJ* parsed = PPDOBJ_CreateFromBytes(kPath, reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<DWORD>(bytes.size()), &time, nullptr);
  PBYTE block = parsed ? PackPpdData(parsed) : nullptr;
  if (block == nullptr) return nullptr;
  DWORD size;
  memcpy(&size, block, sizeof(size));
  if (!UnpackPpdData(block, size)) {
    GlobalFree(block);
    return nullptr;
  }
  return Block(reinterpret_cast<PPDOBJ*>(block));
}

UIGROUP* Next(UIGROUP* g) { return reinterpret_cast<UIGROUP*>(g->head.link); }
UIOPTION* Next(UIOPTION* o) { return reinterpret_cast<UIOPTION*>(o->head.link); }
std::string Str(const char* s) { return s ? s : ""; }

// R7: Shift-JIS bytes as UTF-8 (the JIS X 0213 form that CUPS reads),
// through the C library's converter; *valid
// false when the bytes are no Shift-JIS.
std::string ShiftJisToUtf8(const std::string& bytes, bool* valid) {
  *valid = false;
  iconv_t cd = iconv_open("UTF-8", "SHIFT_JISX0213");
  if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size(), outLeft = out.size();
  char* to = out.data();
  size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return bytes;
  *valid = true;
  out.resize(out.size() - outLeft);
  return out;
}

// Drops trailing blanks, which CUPS keeps for some entries and not others.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// R7: the driver's bytes as CUPS shows them, trailing blanks dropped.
std::string AsUtf8(const std::string& bytes, const std::string& encoding, bool* valid = nullptr) {
  std::string out;
  bool ok = true;
  if (valid != nullptr) *valid = true;
  if (encoding == "JIS83-RKSJ") {
    out = ShiftJisToUtf8(bytes, valid ? valid : &ok);
  } else if (encoding != "ISOLatin1" && encoding != "") {
    out = bytes;
  } else {
    for (unsigned char c : bytes) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  return out;
}

// R7, R13: CUPS's text equals the driver's translation as CUPS would show it.
bool SameText(const std::string& cups, const char* ours, const std::string& encoding) {
  if (ours == nullptr || *ours == 0) return true;
  bool valid;
  std::string mine = AsUtf8(ours, encoding, &valid);
  if (Trimmed(cups) == mine || !valid) return true;
  return cups.size() >= 77 && mine.compare(0, cups.size(), cups) == 0;
}

// R4: a keyword of the keyword table without a predefined group.
bool IgnoredOpenUi(const std::string& keyword) {
  const KEYWORDENTRY* entry = SearchKeyword(keyword.c_str());
  return entry != nullptr && entry->group == 7;
}

class Comparison {
 public:
  Comparison(PPDOBJ* ppd, const JsonValue& cups) : ppd_(ppd), cups_(cups) {
    // CUPS reports the encoding it converted to; the file's own is the attribute.
    for (const JsonValue& a : cups["attributes"].items)
      if (a[0].text == "LanguageEncoding" && encoding_.empty()) encoding_ = a[2].text;
    for (const JsonValue& o : cups["options"].items) options_[o["keyword"].text] = &o;
  }
  std::vector<std::string> Run() {
    CompareFeatures();
    ComparePapers();
    CompareCustomSize();
    CompareConstraints();
    CompareScalars();
    return diffs_;
  }

 private:
  void Diff(const std::string& what) { diffs_.push_back(what); }

  // The CUPS option that stands for a driver feature (R2, R3).
  const JsonValue* CupsOption(const std::string& keyword) {
    auto it = options_.find(keyword == "VMOption" ? "InstalledMemory" : keyword);
    if (it == options_.end() && keyword == "Resolution") it = options_.find("JCLResolution");
    if (it == options_.end() && keyword == "Resolution") it = options_.find("SetResolution");
    return it == options_.end() ? nullptr : it->second;
  }

  void CompareFeatures() {
    std::set<std::string> seen;
    for (UIGROUP* g = ppd_->groups; g != nullptr; g = Next(g)) {
      std::string key = g->head.keyword;
      const JsonValue* o = CupsOption(key);
      seen.insert(o ? (*o)["keyword"].text : key);
      if (o == nullptr) {
        if (g->groupIndex == UIGRP_OTHER && !IgnoredOpenUi(key)) Diff(key + ": a feature that CUPS does not list");
        continue;
      }
      CompareFeature(g, *o);
    }
    for (const auto& [key, o] : options_) {
      if (seen.count(key) || key == "PageRegion" || IgnoredOpenUi(key)) continue;  // R1, R4
      Diff(key + ": a CUPS option that the driver lacks");
    }
  }

  void CompareFeature(UIGROUP* g, const JsonValue& o) {
    std::string key = g->head.keyword;
    if (!SameText(o["text"].text, g->translation, encoding_))
      Diff(key + ": translation '" + Str(g->translation) + "', CUPS '" + o["text"].text + "'");
    if (key != "PageSize" && key != "ManualFeed" && key != "Collate" && std::string(o["ui"].text) !=
        (g->uiType == 0 ? "Boolean" : g->uiType == 2 ? "PickMany" : "PickOne"))
      Diff(key + ": UI type " + std::to_string(g->uiType) + ", CUPS " + o["ui"].text);
    bool installable = o["group"].text == "InstallableOptions";
    if ((g->installable != 0) != installable && key != "VMOption")
      Diff(key + ": installable " + std::to_string(g->installable) + ", CUPS group " + o["group"].text);
    std::vector<UIOPTION*> ours;
    for (UIOPTION* x = g->options; x != nullptr; x = Next(x)) ours.push_back(x);
    std::vector<const JsonValue*> theirs;
    for (const JsonValue& c : o["choices"].items)
      if (!(c[0].text == "Custom" && o["custom"].boolean)) theirs.push_back(&c);  // R6
    if (key == "PageSize" || key == "Resolution") return CompareChoiceSet(g, o, ours, theirs);
    if (ours.size() != theirs.size()) {
      Diff(key + ": " + std::to_string(ours.size()) + " options, CUPS " + std::to_string(theirs.size()));
      return;
    }
    for (size_t i = 0; i < ours.size(); i++) {
      const JsonValue& c = *theirs[i];
      if (c[0].text != ours[i]->head.keyword)
        Diff(key + ": option " + std::to_string(i) + " '" + ours[i]->head.keyword + "', CUPS '" + c[0].text + "'");
      else if (!SameText(c[1].text, ours[i]->translation, encoding_))
        Diff(key + "=" + c[0].text + ": translation '" + Str(ours[i]->translation) + "', CUPS '" + c[1].text + "'");
    }
    CompareDefault(g, o, ours);
  }

  // R5
  void CompareDefault(UIGROUP* g, const JsonValue& o, const std::vector<UIOPTION*>& ours) {
    DWORD expected = 0;
    for (size_t i = 0; i < ours.size(); i++)
      if (o["default"].text == ours[i]->head.keyword) expected = static_cast<DWORD>(i);
    if (g->defaultIndex != expected)
      Diff(std::string(g->head.keyword) + ": default index " + std::to_string(g->defaultIndex) + ", CUPS '" +
           o["default"].text + "'");
  }

  // R1, R3: every CUPS choice is an option of the merged feature; a paper's
  // translation is the first one of any of its entries.
  void CompareChoiceSet(UIGROUP* g, const JsonValue& o, const std::vector<UIOPTION*>& ours,
                        const std::vector<const JsonValue*>& theirs) {
    std::string key = g->head.keyword;
    std::map<std::string, UIOPTION*> byName;
    for (UIOPTION* x : ours) byName[x->head.keyword] = x;
    for (const JsonValue* c : theirs) {
      auto it = byName.find((*c)[0].text);
      if (it == byName.end())
        Diff(key + "=" + (*c)[0].text + ": missing");
      else if (!SameText((*c)[1].text, it->second->translation, encoding_) && (*c)[1].text != (*c)[0].text)
        Diff(key + "=" + (*c)[0].text + ": translation '" + Str(it->second->translation) + "', CUPS '" +
             (*c)[1].text + "'");
    }
    CompareDefault(g, o, ours);
  }

  static double Pt(PSREAL v) { return v / 256.0; }

  // R1, R8: every paper of CUPS's size list, with its normalised area.
  void ComparePapers() {
    UIGROUP* papers = ppd_->predefined[UIGRP_PAGESIZE];
    std::map<std::string, MEDIAOPTION*> ours;
    for (UIOPTION* x = papers ? papers->options : nullptr; x != nullptr; x = Next(x))
      ours[x->head.keyword] = reinterpret_cast<MEDIAOPTION*>(x);
    for (const JsonValue& s : cups_["sizes"].items) {
      std::string name = s[0].text;
      if (name == "Custom") continue;  // R6
      auto it = ours.find(name);
      if (it == ours.end()) {
        Diff("paper " + name + ": missing");
        continue;
      }
      double v[6];
      for (int i = 0; i < 6; i++) v[i] = std::max(0.0, s[static_cast<size_t>(i + 1)].number);
      if (v[0] == 0 || v[1] == 0) v[0] = v[1] = 0;
      v[4] = std::min(v[4], v[0]);
      v[5] = std::min(v[5], v[1]);
      if (v[2] >= v[4] || v[3] >= v[5]) v[2] = 0, v[3] = 0, v[4] = v[0], v[5] = v[1];
      const MEDIAOPTION* m = it->second;
      double mine[6] = {Pt(m->width), Pt(m->height), Pt(m->left), Pt(m->bottom), Pt(m->right), Pt(m->top)};
      for (int i = 0; i < 6; i++) {
        if (std::fabs(mine[i] - v[i]) > 0.01) {
          char text[200];
          snprintf(text, sizeof(text), "paper %s: %.2f %.2f %.2f %.2f %.2f %.2f, CUPS (normalised) %.2f %.2f %.2f %.2f %.2f %.2f",
                   name.c_str(), mine[0], mine[1], mine[2], mine[3], mine[4], mine[5], v[0], v[1], v[2], v[3], v[4], v[5]);
          Diff(text);
          break;
        }
      }
    }
  }

  // The values of one CUPS attribute in file order.
  std::vector<const JsonValue*> Attr(const char* name) {
    std::vector<const JsonValue*> out;
    for (const JsonValue& a : cups_["attributes"].items)
      if (a[0].text == name) out.push_back(&a);
    return out;
  }

  // R12 and the parameters of CUSTOMPARAM.
  void CompareCustomSize() {
    bool maxGiven = !Attr("MaxMediaWidth").empty() || !Attr("MaxMediaHeight").empty();
    bool expected = cups_["variableSizes"].number != 0 && maxGiven;
    if ((ppd_->customPageSize != 0) != expected)
      Diff("custom page size " + std::to_string(ppd_->customPageSize) + ", CUPS variable sizes " +
           std::to_string(static_cast<int>(cups_["variableSizes"].number)));
    static const char* kNames[] = {"Width", "Height", "WidthOffset", "HeightOffset", "Orientation"};
    for (const JsonValue& p : cups_["custom"].items) {
      for (int i = 0; i < 5; i++) {
        if (p[0].text != kNames[i]) continue;
        const CUSTOMPARAM& mine = ppd_->customParams[i];
        double lo = std::max(0.0, p[3].number), hi = std::max(0.0, p[4].number);
        if (mine.order != static_cast<DWORD>(p[1].number) || std::fabs(Pt(mine.minimum) - lo) > 0.01 ||
            std::fabs(Pt(mine.maximum) - hi) > 0.01)
          Diff("custom parameter " + p[0].text + " differs");
      }
    }
  }

  // "Group=Option" of a packed entry, or "" for an unusable one.
  std::string Feature(WORD group, WORD option) {
    auto* g = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd_->groups), group));
    if (g == nullptr) return "?";
    const JsonValue* o = CupsOption(g->head.keyword);
    std::string text = o ? (*o)["keyword"].text : g->head.keyword;
    if (option == 255) return text + "=";
    auto* x = reinterpret_cast<UIOPTION*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(g->options), option));
    return text + "=" + (x ? x->head.keyword : "tray#" + std::to_string(option));
  }

  // R10
  void CompareConstraints() {
    std::vector<std::string> cups;
    for (const JsonValue& c : cups_["constraints"].items) cups.push_back(c[0].text + "=" + c[1].text + " " + c[2].text + "=" + c[3].text);
    for (const JsonValue* a : Attr("NonUIConstraints")) cups.push_back("(non-UI) " + (*a)[2].text);
    WORD count = ppd_->constraints ? ppd_->constraints->count : 0;
    size_t usable = 0;
    std::multiset<std::string> mine;
    for (WORD i = 0; i < count; i++) {
      const CONSTRAINTENTRY& e = ConstraintEntries(ppd_->constraints)[i];
      if (e.group1 == 0xFFFF) continue;
      usable++;
      mine.insert(Feature(e.group1, e.option1) + " " + Feature(e.group2, e.option2));
    }
    std::multiset<std::string> theirs;
    for (const std::string& c : cups) theirs.insert(c);
    if (count != cups.size())
      Diff("constraints: " + std::to_string(count) + ", CUPS " + std::to_string(cups.size()));
    size_t matched = 0;
    for (const std::string& m : mine) matched += theirs.count(m) != 0;
    if (matched != usable) Diff("constraints: " + std::to_string(usable - matched) + " usable ones that CUPS lacks, such as " + *mine.begin());
  }

  void CompareString(const char* what, const char* mine, const std::string& cups) {
    if (Str(mine) != cups) Diff(std::string(what) + ": '" + Str(mine) + "', CUPS '" + cups + "'");
  }

  // R11: the first value of each once-only keyword.
  void CompareScalars() {
    auto first = [&](const char* name) {
      std::vector<const JsonValue*> a = Attr(name);
      return a.empty() ? std::string() : (*a[0])[2].text;
    };
    CompareString("NickName", ppd_->nickName ? AsUtf8(ppd_->nickName, encoding_).c_str() : nullptr, cups_["nickname"].text);
    CompareString("FileVersion", ppd_->fileVersion, first("FileVersion"));
    CompareString("JCLBegin", ppd_->jclBegin, cups_["jclBegin"].text);
    CompareString("JCLToPSInterpreter", ppd_->jclToPs, cups_["jclPs"].text);
    CompareString("JCLEnd", ppd_->jclEnd, cups_["jclEnd"].text);
    if (ppd_->languageLevel != static_cast<DWORD>(cups_["languageLevel"].number))
      Diff("LanguageLevel " + std::to_string(ppd_->languageLevel));
    if (ppd_->colorDevice != static_cast<DWORD>(cups_["colorDevice"].number))
      Diff("ColorDevice " + std::to_string(ppd_->colorDevice));
    if (ppd_->throughput != static_cast<DWORD>(cups_["throughput"].number))
      Diff("Throughput " + std::to_string(ppd_->throughput));
    std::string freeVm = first("FreeVM");
    if (!freeVm.empty() && ppd_->freeVm != std::max<DWORD>(102400, static_cast<DWORD>(atol(freeVm.c_str()))))
      Diff("FreeVM " + std::to_string(ppd_->freeVm) + ", CUPS " + freeVm);
  }

  PPDOBJ* ppd_;
  const JsonValue& cups_;
  std::string encoding_;
  std::map<std::string, const JsonValue*> options_;
  std::vector<std::string> diffs_;
};

TEST(PpdConformance, TheDriverSeesWhatCupsSeesButForItsRules) {
  std::vector<TableRow> rows = ReadTable();
  if (rows.empty()) GTEST_SKIP() << kNoPpdCorpus;
  if (std::string(TVR_CUPS_PPD_DUMP).empty()) GTEST_SKIP() << "libcups2-dev is not installed: no CUPS side to compare with";
  EXPECT_GE(rows.size(), 40u);
  std::vector<JsonValue> cups = DumpWithCups(rows);
  ASSERT_EQ(cups.size(), rows.size());
  for (size_t i = 0; i < rows.size(); i++) {
    SCOPED_TRACE(rows[i].uri);
    ASSERT_TRUE(cups[i]["ok"].boolean) << "CUPS: " << cups[i]["error"].text;
    Block ours = ParseOurs(rows[i].path);
    ASSERT_NE(ours, nullptr);
    std::vector<std::string> diffs = Comparison(ours.get(), cups[i]).Run();
    std::string listing;
    for (size_t d = 0; d < diffs.size() && d < 60; d++) listing += "\n  " + diffs[d];
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " differences:" << listing;
  }
}

}  // namespace
