// The toolkit bridge: request lists for VJKEW2TE's VZToolKit and the answers
// it sends back through VZToolKitFeedBack.
#include "pclui/events/toolkit.h"

#include <cstring>
#include <string>
#include <vector>

#include "byteorder.h"
#include "common/procaddr.h"
#include "common/scopeguard.h"
#include "common/spoolaccess.h"
#include "pclui/events/jobesc.h"
#include "pclui/model/devfonts/fontsummaryfile.h"
#include "pclui/model/fonts/fontfiles.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr WORD kStartBytes = 172;
// Record lengths and the free count are 16-bit words, so a list may not outgrow what they can
// hold.
constexpr DWORD kMostBytes = 0xFFFF;
// A record is its id and its whole length, each a little-endian word, then the data and one zero
// byte. The length counts all of these: two data bytes give 4 + 2 + 1 = 7.
constexpr WORD kRecordHead = 4;

typedef int(WINAPI* ToolKitProc)(HWND, HINSTANCE, LPBYTE);

// The result word of the request the toolkit is working on. The feedback
// writes only to this word, and only when the answer names it: an address
// in an answer is never taken on its own.
WORD* gPendingResult = nullptr;

// Enlarges the block by the shortfall and moves the pointers to its new place. With 170 bytes used
// and 2 free, a 7-byte record needs 8, so the shortfall is 6: the block becomes 178 bytes and free
// becomes 8. Pointers into the list taken before the call may be stale afterwards.
BOOL Grow(TOOLKITTAGS* tags, DWORD shortfall) {
  const DWORD used = static_cast<DWORD>(tags->write - tags->begin);
  const DWORD size = used + tags->free + shortfall;
  if (size > kMostBytes) return FALSE;
  GlobalUnlock(tags->handle);
  HGLOBAL grown = GlobalReAlloc(tags->handle, size, GMEM_MOVEABLE);
  // When the reallocation fails the old block still exists, so its handle is kept and locked
  // again. The caller can then release it with FreeToolKitTags as usual.
  if (grown != nullptr) tags->handle = grown;
  tags->begin = static_cast<BYTE*>(GlobalLock(tags->handle));
  if (grown == nullptr || tags->begin == nullptr) return FALSE;
  tags->write = tags->begin + used;
  tags->free = static_cast<WORD>(tags->free + shortfall);
  return TRUE;
}

WORD AddWord(TOOLKITTAGS* tags, WORD id, WORD value) {
  BYTE bytes[2];
  Put16Le(bytes, value);
  return AddToolKitTag(tags, id, bytes, 2);
}

// The NUL is part of the data, so "A" has two data bytes and makes a 7-byte record. The size is
// tested before it is narrowed to a word, as a longer text would otherwise wrap to a short length.
WORD AddString(TOOLKITTAGS* tags, WORD id, const char* text) {
  const size_t n = std::strlen(text) + 1;
  if (n > kMostBytes) return 1;
  return AddToolKitTag(tags, id, text, static_cast<WORD>(n));
}

// The record with the given target code (1 RAM, 3 flash, 4 disk), none for
// another code.
WORD AddTarget(TOOLKITTAGS* tags, WORD code) {
  // A code without a record returns 0, which callers read as success, so the entry is listed
  // without a target.
  const WORD id = code == 1 ? TKT_RAM : code == 3 ? TKT_FLASH : code == 4 ? TKT_DISK : 0;
  return id == 0 ? 0 : AddToolKitTag(tags, id, nullptr, 0);
}

// One bit per macro kind, as AddMacroTags tests them. Kind 5 also takes in kind 0: 4 gives 0x10, 5
// gives 0x21 and 6 gives 0x40.
WORD KindMask(WORD kind) { return static_cast<WORD>((1u << kind) | (kind == 5 ? 1u : 0u)); }

// One record of an answer.
struct Tag {
  WORD id;
  // Points into the answer itself, so a Tag may be used only while that list exists. Text makes a
  // copy.
  const BYTE* data;
  WORD length;
  // Stops at the first NUL or at the record's end, so text that lacks a NUL is not read past its
  // record.
  std::string Text() const {
    size_t n = 0;
    while (n < length && data[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(data), n);
  }
  WORD Word() const { return length >= 2 ? Get16Le(data) : 0; }
};

// The records of an answer up to its end record, within 64 KB; a record
// shorter than its head or running past the limit ends the walk.
std::vector<Tag> ReadTags(const BYTE* list) {
  std::vector<Tag> tags;
  DWORD at = 0;
  while (at + kRecordHead <= kMostBytes) {
    const WORD id = Get16Le(list + at);
    const WORD length = Get16Le(list + at + 2);
    // The minimum of 5 also keeps the walk moving: a length of 0 would leave the position where it
    // is forever.
    if (length < 5 || at + length > kMostBytes) break;
    if (id == TKT_END) break;
    // Taking off 5 removes the four head bytes and the closing zero, so a 7-byte record has two
    // bytes of data.
    tags.push_back(Tag{id, list + at + kRecordHead, static_cast<WORD>(length - 5)});
    at += length;
  }
  return tags;
}

// A group of an answer: consecutive records, ended where an id repeats.
struct Group {
  std::string file, file2, cartridge, macroName;
  WORD macroId = 0;
  WORD target = 0;
  bool any = false;
};

// Font file a, RAM, font file b, disk becomes two groups: the second font file repeats an id,
// which closes the first group. Records of other ids are passed over and do not end a group.
std::vector<Group> Groups(const std::vector<Tag>& tags) {
  std::vector<Group> groups;
  Group g;
  std::vector<WORD> seen;
  for (const Tag& t : tags) {
    const bool member = t.id == TKT_FONT_FILE || t.id == TKT_FONT_FILE2 || t.id == TKT_CARTRIDGE ||
                        t.id == TKT_MACRO_ID || t.id == TKT_MACRO_NAME || t.id == TKT_RAM || t.id == TKT_FLASH ||
                        t.id == TKT_DISK;
    if (!member) continue;
    // The three targets share one key, because a group has a single target. RAM followed by disk
    // therefore starts a new group instead of overwriting the first target.
    const WORD key = t.id == TKT_FLASH || t.id == TKT_DISK ? static_cast<WORD>(TKT_RAM) : t.id;
    bool repeat = false;
    for (WORD s : seen) repeat = repeat || s == key;
    if (repeat) {
      // The finished group is stored before the repeating record is looked at, so that record
      // becomes the first member of the new group.
      groups.push_back(g);
      g = Group{};
      seen.clear();
    }
    seen.push_back(key);
    g.any = true;
    switch (t.id) {
      case TKT_FONT_FILE: g.file = t.Text(); break;
      case TKT_FONT_FILE2: g.file2 = t.Text(); break;
      case TKT_CARTRIDGE: g.cartridge = t.Text(); break;
      case TKT_MACRO_ID: g.macroId = t.Word(); break;
      case TKT_MACRO_NAME: g.macroName = t.Text(); break;
      case TKT_RAM: g.target = 1; break;
      case TKT_FLASH: g.target = 3; break;
      default: g.target = 4; break;
    }
  }
  // No repeat follows the last group, so it is added here; an answer without member records gives
  // no groups.
  if (g.any) groups.push_back(g);
  return groups;
}

// A locked TagList of the font files (`fonts`) or the macros of `mask`,
// ended; null when it cannot be built.
BYTE* ListBlock(LPCSTR printerName, bool fonts, WORD mask) {
  TOOLKITTAGS tags{};
  if (!StartToolKitTags(&tags)) return nullptr;
  const WORD failed = fonts ? AddFontFileTags(printerName, &tags) : AddMacroTags(printerName, &tags, mask);
  if (failed != 0 || AddToolKitTag(&tags, TKT_END, nullptr, 0) != 0) {
    FreeToolKitTags(&tags);
    return nullptr;
  }
  // Ownership passes out with the locked pointer, and the handle is not kept. FreeToolKitTagList
  // finds the handle again from this pointer, which must therefore be the start of the block.
  return tags.begin;
}

std::u16string Widened(const std::string& text) {
  std::u16string out;
  // Each byte becomes one character, with no code page conversion. The step through unsigned char
  // prevents sign extension: 0xE9 becomes 0x00E9, not 0xFFE9.
  for (char c : text) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

}  // namespace

BOOL StartToolKitTags(TOOLKITTAGS* tags) {
  *tags = TOOLKITTAGS{};
  // The block is movable so that Grow can have it relocated. It stays locked between calls, which
  // keeps begin and write valid.
  tags->handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kStartBytes);
  if (tags->handle == nullptr) return FALSE;
  tags->begin = static_cast<BYTE*>(GlobalLock(tags->handle));
  if (tags->begin == nullptr) {
    GlobalFree(tags->handle);
    *tags = TOOLKITTAGS{};
    return FALSE;
  }
  tags->write = tags->begin;
  tags->free = kStartBytes;
  return TRUE;
}

// Returns 0 on success and 1 on failure, so callers can gather several results with |. A failed
// call adds no record.
WORD AddToolKitTag(TOOLKITTAGS* tags, WORD id, const void* data, WORD length) {
  if (tags == nullptr || tags->begin == nullptr) return 1;
  const DWORD record = DWORD(length) + 5;
  if (record > kMostBytes) return 1;
  // One byte beyond the record is asked for, so free does not fall to 0 after an addition. The
  // write pointer must be read after this line, because Grow may move the block.
  if (tags->free < record + 1 && !Grow(tags, record + 1 - tags->free)) return 1;
  Put16Le(tags->write, id);
  Put16Le(tags->write + 2, static_cast<WORD>(record));
  if (length != 0 && data != nullptr) std::memcpy(tags->write + kRecordHead, data, length);
  tags->write[kRecordHead + length] = 0;
  tags->write += record;
  tags->free = static_cast<WORD>(tags->free - record);
  return 0;
}

void FreeToolKitTags(TOOLKITTAGS* tags) {
  if (tags == nullptr || tags->handle == nullptr) return;
  GlobalUnlock(tags->handle);
  // Clearing the structure makes a second call harmless, as the handle is then null.
  GlobalFree(tags->handle);
  *tags = TOOLKITTAGS{};
}

void FreeToolKitTagList(BYTE* list) {
  if (list == nullptr) return;
  // The list travels as a bare pointer, so the handle that unlocking and freeing need is recovered
  // from the address.
  HGLOBAL handle = GlobalHandle(list);
  if (handle == nullptr) return;
  GlobalUnlock(handle);
  GlobalFree(handle);
}

WORD AddMacroTags(LPCSTR printerName, TOOLKITTAGS* tags, WORD mask) {
  // The list is opened just to learn whether it can be. That keeps an unreadable list, which
  // returns 1, apart from an empty one, which returns 0 with nothing added.
  HRECLIST open = OpenMacroList(printerName);
  if (open == nullptr) return 1;
  RECLIST_Free(open);
  LPWORD ids = nullptr, kinds = nullptr;
  LPSTR names = nullptr;
  const WORD count = EnumMacros(printerName, &ids, &names, &kinds);
  // The guard stands before the null test, so blocks already obtained are released when another
  // one is missing.
  ScopeGuard release([&] {
    FreeListBlock(ids);
    FreeListBlock(names);
    FreeListBlock(kinds);
  });
  if (count != 0 && (ids == nullptr || names == nullptr || kinds == nullptr)) return 1;
  const char* name = names;
  // The names lie one after another, each with its NUL. The step to the next name is in the loop
  // head so that a skipped macro moves it too; otherwise later ids would be paired with the wrong
  // names.
  for (WORD i = 0; i < count; ++i, name += std::strlen(name) + 1) {
    // The mask has 16 bits, so a kind of 16 or more is rejected before it is used as a shift
    // count.
    if (kinds[i] >= 16 || ((mask >> kinds[i]) & 1) == 0) continue;
    if (AddWord(tags, TKT_MACRO_ID, ids[i]) != 0 || AddString(tags, TKT_MACRO_NAME, name) != 0) return 1;
  }
  return 0;
}

WORD AddFontFileTags(LPCSTR printerName, TOOLKITTAGS* tags) {
  HANDLE printer = nullptr;
  if (!OpenPrinterA(const_cast<LPSTR>(printerName), &printer, nullptr)) return 1;
  ScopeGuard close([&] { ClosePrinter(printer); });
  LPWORD kinds = nullptr, values = nullptr;
  LPSTR paths = nullptr, descriptions = nullptr;
  FONTFILEENUM request{&kinds, &values, &paths, &descriptions};
  const WORD count = EnumFontFiles(printerName, &request, printer);
  ScopeGuard release([&] {
    FreeListBlock(kinds);
    FreeListBlock(values);
    FreeListBlock(paths);
    FreeListBlock(descriptions);
  });
  if (count != 0 && (kinds == nullptr || values == nullptr || paths == nullptr || descriptions == nullptr)) return 1;
  const char* path = paths;
  const char* second = descriptions;
  for (WORD i = 0; i < count; ++i, path += std::strlen(path) + 1, second += std::strlen(second) + 1) {
    // The target goes ahead of the names, so an entry for flash code 3 reads as flash, the
    // optional second file, then the font file. Groups accepts either order within a group.
    if (AddTarget(tags, values[i]) != 0) return 1;
    if (kinds[i] == kFontFileCartridge) {
      if (AddString(tags, TKT_CARTRIDGE, path) != 0) return 1;
      // A cartridge has no second file record, yet its text in the second block is still stepped
      // over by the loop head.
      continue;
    }
    if (second[0] != 0 && AddString(tags, TKT_FONT_FILE2, second) != 0) return 1;
    if (AddString(tags, TKT_FONT_FILE, path) != 0) return 1;
  }
  return 0;
}

// Returns a locked, ended list that the caller releases with FreeToolKitTagList, or null for an
// operation without a function code and for any failed record. The result word must outlive the
// toolkit's work, as its address goes into the list.
BYTE* BuildToolKitTagList(LPCSTR printerName, LPCSTR port, WORD operation, LPCSTR caller, WORD* result,
                          const WORD targets[3], WORD kind) {
  WORD function = 0;
  switch (operation) {
    case 1: case 2: function = 3; break;
    case 3: function = 4; break;
    case 4: function = 1; break;
    case 6: function = 13; break;
    default: return nullptr;
  }
  TOOLKITTAGS tags{};
  if (!StartToolKitTags(&tags)) return nullptr;
  BYTE address[4];
  // The address is cut to 32 bits to fit its record. The feedback cuts its own pointer the same
  // way before comparing, and does not turn this number back into a pointer.
  Put32Le(address, static_cast<DWORD>(reinterpret_cast<uintptr_t>(result)));
  // Failures are collected with | and judged once at the end, so a single place frees the partial
  // list.
  WORD failed = AddWord(&tags, TKT_FUNCTION, function) | AddWord(&tags, TKT_MACRO_KIND, kind) |
                AddWord(&tags, TKT_ONE, 1) | AddString(&tags, TKT_PRINTER, printerName != nullptr ? printerName : "") |
                AddString(&tags, TKT_FEEDBACK_DLL, "VJKEW2DA.DLL") | AddString(&tags, TKT_PORT, port != nullptr ? port : "") |
                AddToolKitTag(&tags, TKT_RESULT, address, 4);
  if (operation == 1 || operation == 2 || operation == 4) {
    // In a request these records carry a word, 1 for a target that may be used and 0 for one that
    // may not. AddTarget writes the same ids without data, where their presence is the message.
    failed |= AddWord(&tags, TKT_RAM, targets[0]) | AddWord(&tags, TKT_FLASH, targets[1]) |
              AddWord(&tags, TKT_DISK, targets[2]);
    if (operation == 1) failed |= AddString(&tags, TKT_CALLER, caller != nullptr ? caller : "");
    failed |= AddWord(&tags, TKT_96, 96);
  } else if (operation == 3) {
    // Operation 3 sends the printer's macros of the wanted kind. The last branch is left for
    // operation 6, which sends the font files.
    failed |= AddMacroTags(printerName, &tags, KindMask(kind));
    failed |= AddWord(&tags, TKT_96, 96);
  } else {
    failed |= AddWord(&tags, TKT_96, 96);
    failed |= AddFontFileTags(printerName, &tags);
  }
  failed |= AddToolKitTag(&tags, TKT_END, nullptr, 0);
  if (failed != 0) {
    FreeToolKitTags(&tags);
    return nullptr;
  }
  return tags.begin;
}

BOOL WINAPI CallToolKitUtil(HWND window, LPCSTR printerName, WORD operation, LPCSTR caller, WORD flash, WORD disk,
                            WORD kind) {
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSA all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterA(const_cast<LPSTR>(printerName), &printer, &all))
    OpenPrinterA(const_cast<LPSTR>(printerName), &printer, nullptr);
  // The port stays LPT1 when the printer cannot be opened, its block cannot be read or the block
  // names no port. Otherwise the name is copied into the string before the block is freed.
  std::string port = "LPT1";
  if (printer != nullptr) {
    if (BYTE* block = ReadPrinterBlockA(printer, 2)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(block);
      if (info->pPortName != nullptr) port = info->pPortName;
      GlobalFree(block);
    }
  }
  CallToolKitCommon(window, printerName, port.c_str(), operation, flash, disk, kind, caller);
  if (printer != nullptr) ClosePrinter(printer);
  return TRUE;
}

BOOL WINAPI CallToolKitCommon(HWND window, LPCSTR printerName, LPCSTR port, WORD operation, WORD flash, WORD disk,
                              WORD kind, LPCSTR caller) {
  // The toolkit beside this DLL; the bare name past 128 characters.
  char path[MAX_PATH + 1] = {};
  const char* name = ModuleFolderFile("VJKEW2TE.DLL", path) && std::strlen(path) < 128 ? path : "VJKEW2TE.DLL";
  HMODULE toolkit = LoadLibraryA(name);
  if (toolkit == nullptr) return FALSE;
  ScopeGuard unload([&] { FreeLibrary(toolkit); });
  const bool download = operation == 1 || operation == 2 || operation == 4;
  // A download may go to RAM in every case, and to flash or disk when the caller allows it; other
  // values become 1. Operation 2 with flash 5 and disk 0 gives {1, 1, 0}, while operation 3 gives
  // all zeros.
  const WORD targets[3] = {static_cast<WORD>(download ? 1 : 0), static_cast<WORD>(download && flash != 0 ? 1 : 0),
                           static_cast<WORD>(download && disk != 0 ? 1 : 0)};
  auto run = GetProcAs<ToolKitProc>(toolkit, "VZToolKit");
  if (run == nullptr) return FALSE;
  // The toolkit's own return value is not used. This word becomes 1 when VZToolKitFeedBack, called
  // while the toolkit runs, has carried out a change for this request, and that decides the return
  // value.
  WORD result = 0;
  BYTE* request = BuildToolKitTagList(printerName, port, operation, caller, &result, targets, kind);
  if (request == nullptr) return FALSE;
  // The previous pointer is put back after the run, so a call nested inside another does not lose
  // the outer request's word. It also keeps the global from pointing at this stack variable after
  // the return.
  WORD* outer = gPendingResult;
  gPendingResult = &result;
  run(window, gPclUiModule, request);
  gPendingResult = outer;
  FreeToolKitTagList(request);
  return result != 0 ? TRUE : FALSE;
}

// Reads the answer's records, carries out its command on the named printer's lists and confirms a
// change in the pending request's result word. Commands 6 to 11 return 1, 12 returns a macro id,
// and 14 and 15 return a list pointer as a number. 0 means that nothing was done or found.
DWORD_PTR VZToolKitFeedBack(LPVOID, LPBYTE list) {
  if (list == nullptr) return 0;
  const std::vector<Tag> tags = ReadTags(list);
  // An answer that names no kind counts as kind 5. Where an id occurs more than once, the last
  // record wins.
  WORD command = 0, kind = 5;
  std::string printer;
  DWORD resultAddress = 0;
  bool hasResult = false;
  for (const Tag& t : tags) {
    if (t.id == TKT_FUNCTION) command = t.Word();
    if (t.id == TKT_MACRO_KIND) kind = t.Word();
    if (t.id == TKT_PRINTER) printer = t.Text();
    if (t.id == TKT_RESULT && t.length >= 4) {
      resultAddress = Get32Le(t.data);
      hasResult = true;
    }
  }
  // This test comes before the command is looked at, so an unexpected kind stops font commands as
  // well.
  if (kind != 4 && kind != 5 && kind != 6) return 0;
  const char* name = printer.c_str();
  const std::vector<Group> groups = Groups(tags);
  DWORD_PTR result = 0;
  switch (command) {
    case 6:
      // An empty name would mean "the first entry" to the lists: only the
      // files the answer names are deleted.
      for (const Group& g : groups) {
        if (!g.file.empty()) DeleteSoftFontFile(name, g.file.c_str());
        if (!g.cartridge.empty()) DeleteCartridgeFile(name, g.cartridge.c_str());
      }
      result = 1;
      break;
    case 7:
      ClearSoftFontList(name);
      ClearCartridgeList(name);
      result = 1;
      break;
    case 8:
      for (const Group& g : groups) {
        if (!g.file.empty())
          AddSoftFontFile(name, g.file.c_str(), g.file2.empty() ? nullptr : g.file2.c_str(), g.target);
        if (!g.cartridge.empty()) AddCartridgeFile(name, g.cartridge.c_str(), g.target);
      }
      result = 1;
      break;
    case 9:
      for (const Group& g : groups) {
        // A group with neither an id nor a name, such as one holding just a target, names no macro
        // and is passed over.
        if (g.macroId != 0 || !g.macroName.empty()) DeleteMacroRecord(name, g.macroId, g.macroName.c_str(), kind);
      }
      result = 1;
      break;
    case 10:
      ClearMacroList(name);
      result = 1;
      break;
    case 11:
      for (const Group& g : groups) {
        const WORD target = g.target;
        // A target of 0 means that the group had no target record, and it is passed as null
        // instead of as a code.
        AddMacroRecord(name, g.macroId, g.macroName.c_str(), target != 0 ? &target : nullptr, &kind);
      }
      result = 1;
      break;
    case 12:
      // Only the first group is consulted, and an answer without groups returns 0.
      result = groups.empty() ? 0 : GetFreeMacroId(name, groups[0].macroId, groups[0].macroName.c_str(), kind);
      break;
    case 14:
      // The number returned is the address of a locked block, or 0 when the list cannot be built.
      // The block is not freed here, since the receiver still has to read it.
      result = reinterpret_cast<DWORD_PTR>(ListBlock(name, true, 0));
      break;
    case 15:
      result = reinterpret_cast<DWORD_PTR>(ListBlock(name, false, KindMask(kind)));
      break;
    default:
      return 0;
  }
  // Only the commands that change lists confirm; the queries 12, 14 and 15 leave the word alone.
  // The write goes through the DLL's own pointer, with the answer's number serving just as a
  // match.
  if (command >= 6 && command <= 11 && hasResult && gPendingResult != nullptr &&
      resultAddress == static_cast<DWORD>(reinterpret_cast<uintptr_t>(gPendingResult)))
    *gPendingResult = 1;
  // Commands 6 to 8 change the font lists, so the printer's font summary file is removed with
  // them; the macro commands leave it. The widened text is a temporary that lasts until the call
  // returns.
  if (command >= 6 && command <= 8) DeleteFontSummaryFile(reinterpret_cast<LPCWSTR>(Widened(printer).c_str()));
  return result;
}
