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
#include "tests/support/ppdrig.h"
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
//  R15 Every OrderDependency entry is kept, in file order, as {feature,
//     option or any, order, section}; CUPS keeps one order and section per
//     option, from the last entry that names it, so the driver's last usable
//     entry of each feature is compared. An entry naming a feature the driver
//     lacks (PageRegion, R1; InstalledMemory, R2) is unusable.
//  R16 Word-table keywords (Protocols, TTRasterizer, LandscapeOrientation)
//     keep the table's value of a known word; an unknown word leaves the
//     default (0). Integers and PS reals read the leading number; a
//     negative number is 0 (R8). A missing keyword keeps the head's default:
//     wait timeout 240, screen 45 degrees at 60 lines.
//  R18 An entry whose value kind its keyword does not take is dropped:
//     Protocols, TTRasterizer, LandscapeOrientation and HWMargins take an
//     unquoted value only, so a quoted one leaves the default.
//  R17 ExitServer and Password are kept as the file's bytes; CUPS keeps
//     attribute values so too, but with each CR LF line end as LF.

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
  std::vector<std::string> errors;
  std::vector<JsonValue> out = ReadJsonLines(command, &errors);
  for (const std::string& error : errors) ADD_FAILURE() << error;
  return out;
}

using Block = PackedPpd;

Block ParseOurs(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, &bytes)) return nullptr;
  return PackPpdBytes(bytes, kPath, FILETIME{1, 1});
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
  Comparison(PPDOBJ* ppd, const JsonValue& cups, const std::string& text) : ppd_(ppd), cups_(cups), text_(text) {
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
    CompareOrderDependencies();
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

  // A CUPS option keyword as the driver's placeholder form when it names a
  // tray the group lacks (R10), else as it stands.
  std::string CupsChoice(const std::string& keyword, const std::string& choice) {
    if (choice.empty()) return "";
    UIGROUP* g = DriverGroup(keyword);
    WORD index = 0xFFFF;
    if (LISTOBJ_FindItemIndex(reinterpret_cast<LISTITEM*>(g ? g->options : nullptr), choice.c_str(), &index) == nullptr &&
        index != 0xFFFF)
      return "tray#" + std::to_string(index);
    return choice;
  }

  // The driver group that a CUPS option keyword names directly, or null.
  UIGROUP* DriverGroup(const std::string& keyword) {
    return reinterpret_cast<UIGROUP*>(LISTOBJ_Find(reinterpret_cast<LISTITEM*>(ppd_->groups), keyword.c_str()));
  }

  // R10: a CUPS constraint that the driver keeps as unusable names a feature
  // the driver lacks, or an option of it that is neither there nor a tray.
  bool DriverLacks(const std::string& keyword, const std::string& choice) {
    UIGROUP* g = DriverGroup(keyword);
    if (g == nullptr) return true;
    if (choice.empty()) return false;
    WORD index = 0xFFFF;
    return LISTOBJ_FindItemIndex(reinterpret_cast<LISTITEM*>(g->options), choice.c_str(), &index) == nullptr &&
           index == 0xFFFF;
  }

  // R10: every constraint tuple by itself. Each usable driver entry matches
  // one CUPS constraint (UIConstraints from CUPS's list, NonUIConstraints
  // from its attributes); every CUPS constraint left over must name what the
  // driver lacks, and there must be exactly as many as unusable entries.
  void CompareConstraints() {
    struct Tuple {
      std::string k1, o1, k2, o2;
    };
    std::vector<Tuple> cups;
    for (const JsonValue& c : cups_["constraints"].items) cups.push_back({c[0].text, c[1].text, c[2].text, c[3].text});
    for (const JsonValue* a : Attr("NonUIConstraints")) {
      std::vector<std::string> words;
      std::string w;
      for (char ch : (*a)[2].text + " ") {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
          if (!w.empty()) words.push_back(w);
          w.clear();
        } else {
          w += ch;
        }
      }
      Tuple t;
      size_t at = 0;
      auto word = [&](bool keyword) -> std::string {
        if (at >= words.size() || (words[at][0] == '*') != keyword) return "";
        std::string x = words[at++];
        return keyword ? x.substr(1) : x;
      };
      t.k1 = word(true);
      t.o1 = word(false);
      t.k2 = word(true);
      t.o2 = word(false);
      cups.push_back(t);
    }
    std::multiset<std::string> theirs;
    for (const Tuple& t : cups)
      theirs.insert(t.k1 + "=" + CupsChoice(t.k1, t.o1) + " " + t.k2 + "=" + CupsChoice(t.k2, t.o2));
    WORD count = ppd_->constraints ? ppd_->constraints->count : 0;
    size_t unusable = 0;
    for (WORD i = 0; i < count; i++) {
      const CONSTRAINTENTRY& e = ConstraintEntries(ppd_->constraints)[i];
      if (e.group1 == 0xFFFF) {
        unusable++;
        continue;
      }
      std::string mine = Feature(e.group1, e.option1) + " " + Feature(e.group2, e.option2);
      auto it = theirs.find(mine);
      if (it == theirs.end())
        Diff("constraint " + std::to_string(i) + " '" + mine + "': CUPS has none such");
      else
        theirs.erase(it);
    }
    size_t lacking = 0;
    for (const Tuple& t : cups) {
      std::string key = t.k1 + "=" + CupsChoice(t.k1, t.o1) + " " + t.k2 + "=" + CupsChoice(t.k2, t.o2);
      if (theirs.count(key) == 0) continue;
      if (!DriverLacks(t.k1, t.o1) && !DriverLacks(t.k2, t.o2))
        Diff("CUPS constraint '" + key + "' that the driver could use but lacks");
      theirs.erase(theirs.find(key));
      lacking++;
    }
    if (lacking != unusable)
      Diff("constraints: " + std::to_string(unusable) + " unusable, CUPS " + std::to_string(lacking) + " on what the driver lacks");
    if (count != cups.size()) Diff("constraints: " + std::to_string(count) + ", CUPS " + std::to_string(cups.size()));
  }

  // R15: the last usable entry of each feature against CUPS's option.
  void CompareOrderDependencies() {
    static const char* kSections[] = {"ExitServer", "Prolog", "DocumentSetup", "PageSetup", "JCLSetup", "AnySetup"};
    std::map<WORD, const ORDERDEPENTRY*> last;
    WORD count = ppd_->orderDeps ? ppd_->orderDeps->count : 0;
    for (WORD i = 0; i < count; i++) {
      const ORDERDEPENTRY& e = OrderDepEntries(ppd_->orderDeps)[i];
      if (e.group != 0xFFFF) last[e.group] = &e;
    }
    for (const auto& [group, e] : last) {
      auto* g = reinterpret_cast<UIGROUP*>(LISTOBJ_FindIndexed(reinterpret_cast<LISTITEM*>(ppd_->groups), group));
      auto it = options_.find(g->head.keyword);
      if (it == options_.end()) {
        if (g->groupIndex == UIGRP_OTHER && !IgnoredOpenUi(g->head.keyword))
          Diff(std::string("order dependency of ") + g->head.keyword + ": no CUPS option");
        continue;
      }
      const JsonValue& o = *it->second;
      std::string section = "AnySetup";
      for (int b = 0; b < 6; b++)
        if (e->section == (1u << b)) section = kSections[b];
      if (std::fabs(Pt(e->order) - o["order"].number) > 0.01 || section != o["section"].text)
        Diff(std::string("order dependency of ") + g->head.keyword + ": " + std::to_string(Pt(e->order)) + " " + section +
             ", CUPS " + std::to_string(o["order"].number) + " " + o["section"].text);
    }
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
    CompareWordScalars(first);
    std::string freeVm = first("FreeVM");
    if (!freeVm.empty() && ppd_->freeVm != std::max<DWORD>(102400, static_cast<DWORD>(atol(freeVm.c_str()))))
      Diff("FreeVM " + std::to_string(ppd_->freeVm) + ", CUPS " + freeVm);
  }

  // R17: the text with each CR LF as LF.
  static std::string Lf(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p != 0; p++)
      if (!(p[0] == '\r' && p[1] == '\n')) out += *p;
    return out;
  }

  // R16, R17: the remaining main scalars.
  template <typename Any>
  void CompareWordScalars(Any any) {
    auto first = [&](const char* name) {
      static const char* kUnquoted[] = {"Protocols", "TTRasterizer", "LandscapeOrientation", "HWMargins"};
      for (const char* u : kUnquoted)
        if (strcmp(u, name) == 0 && QuotedInFile(name)) return std::string();  // R18
      return any(name);
    };
    WORD protocols = 0;
    for (const JsonValue* a : Attr("Protocols")) {
      if (QuotedInFile("Protocols")) break;  // R18
      std::string words = (*a)[2].text + " ";
      for (auto [word, bit] : {std::pair{"PJL ", 1}, {"BCP ", 2}, {"TBCP ", 4}, {"SIC ", 8}})
        if ((" " + words).find(std::string(" ") + word) != std::string::npos) protocols = WORD(protocols | bit);
    }
    if (ppd_->protocols != protocols) Diff("Protocols " + std::to_string(ppd_->protocols) + ", CUPS " + std::to_string(protocols));
    auto word = [&](const char* name, std::initializer_list<const char*> words, WORD mine) {
      std::string value = first(name);
      WORD expected = 0, n = 0;
      for (const char* w : words) {
        if (value == w || value.rfind(std::string(w) + " ", 0) == 0) expected = n;
        n++;
      }
      if (mine != expected) Diff(std::string(name) + " " + std::to_string(mine) + ", CUPS '" + value + "'");
    };
    word("TTRasterizer", {"None", "Accept68k", "Type42", "TrueImage"}, ppd_->ttRasterizer);
    word("LandscapeOrientation", {"Any", "Plus90", "Minus90"}, ppd_->landscape);
    auto number = [&](const char* name, DWORD mine, double fallback, double scale) {
      std::string value = first(name);
      double expected = value.empty() ? fallback : std::max(0.0, atof(value.c_str()));
      if (scale == 1) expected = std::floor(expected);
      if (std::fabs(mine / scale - expected) > 0.01)
        Diff(std::string(name) + " " + std::to_string(mine / scale) + ", CUPS '" + value + "'");
    };
    number("SuggestedJobTimeout", ppd_->jobTimeout, 0, 1);
    number("SuggestedWaitTimeout", ppd_->waitTimeout, 240, 1);
    number("ScreenAngle", ppd_->screenAngle, 45, 256);
    number("ScreenFreq", ppd_->screenFreq, 60, 256);
    CompareString("Password", Lf(ppd_->password).c_str(), first("Password"));
    CompareString("ExitServer", Lf(ppd_->exitServer).c_str(), first("ExitServer"));
    std::string hw = first("HWMargins");
    if (hw.empty() != (ppd_->hwMarginsGiven == 0)) Diff("HWMargins given " + std::to_string(ppd_->hwMarginsGiven));
    double m[4] = {0, 0, 0, 0};
    if (!hw.empty() && sscanf(hw.c_str(), "%lf %lf %lf %lf", &m[0], &m[1], &m[2], &m[3]) == 4) {
      for (int i = 0; i < 4; i++)
        if (std::fabs(Pt(ppd_->hwMargins[i]) - std::max(0.0, m[i])) > 0.01) Diff("HWMargins " + hw);
    }
  }

  // R18: the first entry of the keyword has a quoted value.
  bool QuotedInFile(const std::string& keyword) {
    std::string start = "*" + keyword + ":";
    for (size_t at = text_.find(start); at != std::string::npos; at = text_.find(start, at + 1)) {
      if (at != 0 && text_[at - 1] != '\n' && text_[at - 1] != '\r') continue;
      size_t v = text_.find_first_not_of(" \t", at + start.size());
      return v != std::string::npos && text_[v] == '"';
    }
    return false;
  }

  PPDOBJ* ppd_;
  const JsonValue& cups_;
  const std::string& text_;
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
    std::string text;
    ASSERT_TRUE(ReadFileBytes(rows[i].path, &text));
    std::vector<std::string> diffs = Comparison(ours.get(), cups[i], text).Run();
    std::string listing;
    for (size_t d = 0; d < diffs.size() && d < 60; d++) listing += "\n  " + diffs[d];
    EXPECT_TRUE(diffs.empty()) << diffs.size() << " differences:" << listing;
  }
}

}  // namespace
