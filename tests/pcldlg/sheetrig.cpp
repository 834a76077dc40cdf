// The sheet context of the dialog DLL's tests and this program's stand-ins
// of VJKEW2DA's CallBackAccess and RefreshProc.
#include "sheetrig.h"

#include <array>
#include <cstring>

#include "byteorder.h"
#include "common/procaddr.h"
#include "win/compstui.h"

namespace {

ServiceLog gLog;
// Requests that ask for standard papers only get the first three of these four, since Custom is
// the one entry not marked standard.
std::vector<PaperEntry> gPapers = {{1, "Letter", true}, {5, "Legal", true}, {9, "A4", true}, {257, "Custom", false}};

// Fits the words to the record size by padding with zeros or cutting the tail: size 14 leaves (14
// - 6) / 2 = 4 words. Words beyond the size are dropped silently, an end value among them.
RecordBytes Sized(WORD type, WORD size, std::vector<WORD> words, BYTE tag) {
  words.resize((size - 6) / 2, 0);
  return {type, tag, size, std::move(words)};
}

struct SheetRun {
  HMODULE dll;
  SheetRig* rig;
  PAGETEMPLATES templates;
  WORD pageCount;
  std::function<void(HANDLE)> host;
  LONG added;
};
// Points at a local of RunSheet, so it is valid only while that call is running, and one sheet can
// be up at a time.
SheetRun* gRun = nullptr;

typedef LONG(WINAPI* DIALOGCONTROLPROC)(PCLUIDATA*, LPBYTE, PAGETEMPLATES, WORD, HANDLE);

LONG CALLBACK SheetFunction(PROPSHEETUI_INFO* info, LPARAM lParam) {
  (void)lParam;
  // Pages are added at the init call alone; other reasons are just answered with 1.
  if (info->Reason != PROPSHEETUI_REASON_INIT) return 1;
  PCLUIDATA& context = gRun->rig->context;
  // The callback and the sheet handle must be in the context before DialogControl runs, because it
  // adds its pages through them.
  context.sheetCallback = info->pfnComPropSheet;
  context.sheetHandle = info->hComPropSheet;
  auto control = GetProcAs<DIALOGCONTROLPROC>(gRun->dll, "DialogControl");
  gRun->added = control(&context, context.optRecs, gRun->templates, gRun->pageCount, nullptr);
  return 1;
}

// Reaches the caller's std::function through gRun, since a plain function pointer cannot carry its
// captures. An empty one is skipped.
void Host(HANDLE sheet, void*) {
  if (gRun->host) gRun->host(sheet);
}

}  // namespace

HMODULE LoadDialogDll() { return LoadLibraryA("C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DU.DLL"); }

PAGETEMPLATES AllTemplates() {
  PAGETEMPLATES t{};
  for (WORD i = 0; i < 13; ++i) t.ids[i] = static_cast<WORD>(7100 + i);
  return t;
}

// The run record and the host are set before compstui is entered, because SheetFunction and Host
// both read gRun during that call. Both are cleared afterwards, before the local run record goes
// away.
LONG RunSheet(HMODULE dll, SheetRig& rig, const PAGETEMPLATES& templates, WORD pageCount,
              std::function<void(HANDLE)> host) {
  SheetRun run{dll, &rig, templates, pageCount, std::move(host), 0};
  gRun = &run;
  PlatSheetSetHost(Host, nullptr);
  DWORD result = 0;
  const LONG answer = PlatCommonPropertySheetUI(nullptr, SheetFunction, 0, &result);
  PlatSheetSetHost(nullptr, nullptr);
  gRun = nullptr;
  return answer;
}

RecordBytes RangeRecord(WORD type, WORD value, WORD defaultValue, BYTE tag) {
  return Sized(type, 14, {value, defaultValue, 0, 0xFFFF}, tag);
}

// The 59 words hold at most 18 entries with their end value: 2 + 3 * 18 + 1 = 57. A 19th would
// push 0xFFFF off the end.
RecordBytes ListRecord(WORD type, WORD value, WORD defaultValue, std::vector<std::array<WORD, 3>> entries, BYTE tag) {
  std::vector<WORD> words = {value, defaultValue};
  for (const auto& e : entries) words.insert(words.end(), e.begin(), e.end());
  words.push_back(0xFFFF);
  return Sized(type, 124, std::move(words), tag);
}

RecordBytes PaperRecord(WORD value, WORD defaultValue) { return Sized(2, 22, {value, defaultValue}, 0); }

// There is room for ten sources and the end mask: 3 + 4 * 10 + 1 = 44 of 47 words.
RecordBytes SourceRecord(WORD value, WORD defaultValue, std::vector<std::array<WORD, 3>> sources) {
  std::vector<WORD> words = {value, defaultValue, 0};
  for (const auto& s : sources) words.insert(words.end(), {s[0], s[1], s[2], 0});
  words.push_back(0);
  return Sized(4, 100, std::move(words), 0);
}

RecordBytes PaperTypeRecord(std::vector<TypeBlock> blocks, BYTE tag) {
  std::vector<WORD> words;
  for (const TypeBlock& b : blocks) {
    std::vector<WORD> block = {b.source, b.current, 0};
    for (const auto& c : b.choices) block.insert(block.end(), {c[0], c[1], 0});
    block.push_back(0xFFFF);
    // Each block is exactly 60 words, or 120 bytes, so the next source starts at a fixed distance.
    // The record has room for 1320 / 120 = 11 blocks, which leaves ten for sources if the last is
    // to stay zero.
    block.resize(60, 0);
    words.insert(words.end(), block.begin(), block.end());
  }
  return Sized(29, 1326, std::move(words), tag);
}

// Lays the records end to end, then indexes them. Slot pointers are taken in a second pass because
// resizing the vector may move its bytes; for the same reason neither vector may be resized later.
// With a 14-byte and a 22-byte record, the second starts at 14 and the list end at 36. If a type
// occurs twice, the slot points at the later record.
SheetRig::SheetRig(const std::vector<RecordBytes>& records) {
  for (const RecordBytes& r : records) {
    const size_t at = current.size();
    current.resize(at + r.size, 0);
    Put16Le(&current[at], r.size);
    Put16Le(&current[at + 2], r.type);
    current[at + 4] = r.tag;
    for (size_t i = 0; i < r.words.size(); ++i) Put16Le(&current[at + 6 + 2 * i], r.words[i]);
  }
  current.resize(current.size() + 14, 0);  // the zero end of the list
  applied = current;
  size_t at = 0;
  for (const RecordBytes& r : records) {
    context.slots[r.type] = reinterpret_cast<OPTRECHEAD*>(&current[at]);
    context.appliedSlots[r.type] = reinterpret_cast<OPTRECHEAD*>(&applied[at]);
    at += r.size;
  }
  context.self = &context;
  context.selfEnd = &context;
  context.mayChange = 1;
  context.documentSheetStarted = 1;
  context.optRecs = current.data();
  context.appliedOptRecs = applied.data();
  context.optRecsSize = static_cast<DWORD>(current.size());
  // The pages look the services up in this module, so the name stored next must match the exported
  // RefreshProc.
  context.pclUiModule = GetModuleHandleW(nullptr);
  std::strcpy(context.refreshProcName, "RefreshProc");
  context.helpFile = const_cast<LPWSTR>(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DA.HLP");
  for (WORD& flag : context.pageFlags) flag = 1;
}

WORD SheetRig::Value(WORD type) const { return Get16Le(Current(type) + 6); }

ServiceLog& Services() { return gLog; }
// Clears the log in place, so references from Services stay valid. The paper list is not reset and
// lasts until the next SetPapers.
void ResetServices() { gLog = ServiceLog{}; }
void SetPapers(std::vector<PaperEntry> papers) { gPapers = std::move(papers); }

// VJKEW2DA's services as the pages reach them through GetProcAddress on the
// program: paper lists, the printer's own names and the commit.
extern "C" __attribute__((visibility("default"))) LONG WINAPI CallBackAccess(PCLUIDATA* context, WORD type,
                                                                              LPVOID input, LPVOID result) {
  BYTE* in = static_cast<BYTE*>(input);
  switch (type) {
    // The input holds the list name at byte 0 and the id at 60, and a found name is written at 62.
    // Only two pairs are known; for others the result is 0 and the name field stays untouched.
    case 3: {
      const std::string list(reinterpret_cast<const char*>(in));
      const WORD id = Get16Le(in + 60);
      gLog.names.push_back(list + ":" + std::to_string(id));
      const char* name = nullptr;
      if (list == "PType" && id == 12) name = "Glossy Stock";
      if (list == "Bin" && id == 3) name = "Mailbox Three";
      if (result != nullptr) Put32Le(static_cast<BYTE*>(result), name != nullptr ? 1 : 0);
      if (name != nullptr) std::strcpy(reinterpret_cast<char*>(in + 62), name);
      return 0;
    }
    case 24:
      ++gLog.applies;
      // Copies the bytes, so the log keeps the block as it was at this request even if the pages
      // change it later.
      gLog.appliedBlock.assign(context->appliedOptRecs, context->appliedOptRecs + context->optRecsSize);
      return 0;
    case 34: {
      ++gLog.paperLists;
      // The word at 6 counts only if the size in the first word says the input reaches past it.
      const bool standardOnly = Get16Le(in) > 6 && Get16Le(in + 6) == 1;
      std::vector<PaperEntry> listed;
      for (const PaperEntry& p : gPapers)
        if (!standardOnly || p.standard) listed.push_back(p);
      if (result != nullptr) {
        BYTE* out = static_cast<BYTE*>(result);
        // The caller's capacity sets the layout: all ids come first, then names of 64 bytes each.
        // With 4 slots the names start at byte 8 and the second at 72.
        const WORD slots = Get16Le(in + 4);
        for (size_t i = 0; i < listed.size() && i < slots; ++i) {
          Put16Le(out + 2 * i, listed[i].id);
          std::strncpy(reinterpret_cast<char*>(out + 2 * slots + 64 * i), listed[i].name, 63);
        }
      }
      // Reports the full count even when fewer fitted or no result buffer was given, so a caller
      // can ask for the count first. It overwrites the capacity, which therefore has to be read
      // before.
      Put16Le(in + 4, static_cast<WORD>(listed.size()));
      return 0;
    }
    default:
      return 0;
  }
}

extern "C" __attribute__((visibility("default"))) LONG WINAPI RefreshProc(LPBYTE list) {
  (void)list;
  ++gLog.refreshes;
  return 1;
}
