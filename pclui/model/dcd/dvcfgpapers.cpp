// Item 9 (user papers {0x10000 ...} and printable forms {0x20000 ...}) and
// item 24 (custom forms {0x10000 ...}) of the settings table: one element
// chunk per paper or form, of names (string items), 4-byte numbers and, for
// user papers, 20-byte measurement leaves {20, value, 1, 1200, 37}.
#include "pclui/model/dcd/dvcfgpapers.h"

#include <cstring>
#include <string>
#include <vector>

#include "byteorder.h"
#include "common/spoolmutex.h"
#include "pclui/model/dcd/dvcfgbins.h"
#include "pclui/model/dcd/dvcfgpairs.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/papers/paperdesc.h"
#include "pclui/model/papers/paperenum.h"
#include "pclui/model/papers/paperformat.h"
#include "pclui/model/papers/paperforms.h"
#include "pclui/model/tables/pclutil.h"

namespace {

constexpr SHORT kAutoBin = 7;  // DMBIN_AUTO
// User papers and custom forms may share one tag because they stand in the lists of different
// items. The list readers compare just the high word of a tag.
constexpr DWORD kUserPaperTag = 0x10000, kFormTag = 0x20000, kCustomFormTag = 0x10000;
constexpr DWORD kStampRefTag = 0x20000, kOverlayRefTag = 0x40000;
constexpr WORD kUserSizeTemplate = 768;  // the paper table's user-defined size
constexpr WORD kUserPaperFlagBit = 0x1000;
constexpr DWORD kFlagSet = 4, kFlagClear = 3;
// New printable forms are numbered 896 to 927 in the list of known forms.
constexpr WORD kFormFirstId = 896, kFormIds = 32;
// This is the highest PCLDEVMODE paper value in kStandardPaperPairs, so it must grow with that
// table.
constexpr WORD kLastStandardPaper = 262;
constexpr DWORD kOptionOn = 26, kOptionOff = 27;
constexpr DWORD kSlotBoth = 50, kSlotFirst = 51, kSlotSecond = 52;
constexpr DWORD kMeasureSize = 20, kMeasureUnits = 1200, kMeasureUnitCode = 37;
constexpr DWORD kNameBytes = kListNameSize;  // names travel in at most 64 bytes
// Custom-form record pairs: overlays first and second, text stamps first and second.
constexpr int kFirstOverlay = 0, kFirstStamp = 2;

// A paper or form the printer has, by id and name.
struct Known {
  WORD id;
  std::string name;
};
using KnownList = std::vector<Known>;

// Case is ignored. The pointer leads into the vector, so it must not be kept across a push_back.
const Known* FindKnown(const KnownList& list, const char* name) {
  for (const Known& k : list)
    if (lstrcmpiA(k.name.c_str(), name) == 0) return &k;
  return nullptr;
}

// The lowest id of `count` from `first` that no known entry uses; 0 when none.
WORD FreeId(const KnownList& list, WORD first, WORD count) {
  // With first 896 and count 32, and 896 and 897 taken, the result is 898. Because 0 reports a
  // full range, a range must not start at 0.
  for (WORD id = first; id < first + count; ++id) {
    bool used = false;
    for (const Known& k : list) used = used || k.id == id;
    if (!used) return id;
  }
  return 0;
}

// The unlock matches the single GlobalLock a caller made, so strings or ids must be copied out
// before this call.
void FreeGlobal(HGLOBAL block) {
  if (block == nullptr) return;
  GlobalUnlock(block);
  GlobalFree(block);
}

// Every paper of the printer (standard, user papers, custom forms,
// printable forms) with its id.
KnownList AllPapers(const DVCFGCONTEXT* context) {
  KnownList list;
  // The names are moved out of the temporary list, which lives until the loop ends.
  for (PAPERNAME& paper : ListAllPaperNames(context->printerName, context->printer, &context->devmode->dmPublic))
    list.push_back({paper.id, std::move(paper.name)});
  return list;
}

// The names of a multi-string (ended by an empty string).
std::vector<std::string> MultiStringNames(const char* names) {
  std::vector<std::string> out;
  // Each step skips a string and its terminator: "A", "Bc" and the closing empty string give two
  // names. A null pointer gives an empty list.
  for (const char* at = names; at != nullptr && *at != '\0'; at += std::strlen(at) + 1) out.emplace_back(at);
  return out;
}

bool HasName(const std::vector<std::string>& names, const char* name) {
  for (const std::string& n : names)
    if (lstrcmpiA(n.c_str(), name) == 0) return true;
  return false;
}

// The printable forms of the printer with their ids.
KnownList PrintableForms(const DVCFGCONTEXT* context) {
  // Ids and names come back as two parallel blocks, where entry i of one belongs to entry i of the
  // other.
  HGLOBAL ids = nullptr, names = nullptr;
  const int count = EnumPrintableForms(context->printer, &context->devmode->dmPublic, &ids, nullptr, &names);
  KnownList list;
  const auto* idWords = ids != nullptr ? static_cast<const WORD*>(GlobalLock(ids)) : nullptr;
  const auto* text = names != nullptr ? static_cast<const char*>(GlobalLock(names)) : nullptr;
  if (idWords != nullptr && text != nullptr) {
    const std::vector<std::string> all = MultiStringNames(text);
    // Both bounds are checked, so a name block with fewer strings than the reported count cannot
    // lead past its end.
    for (int i = 0; i < count && i < static_cast<int>(all.size()); ++i) list.push_back({idWords[i], all[i]});
  }
  FreeGlobal(ids);
  FreeGlobal(names);
  return list;
}

// The ids of an enumeration's block, up to its 0 end mark.
std::vector<WORD> IdList(const WORD* ids) {
  // A null block gives an empty list, which lets callers pass on an enumeration that returned
  // nothing.
  std::vector<WORD> out;
  for (const WORD* at = ids; at != nullptr && *at != 0; ++at) out.push_back(*at);
  return out;
}

short WriteNumber(PTAGSTREAM* stream, DWORD id, DWORD value) { return WriteNumberItem(stream, id, value, 4); }

// The length is cut at room, so a fixed record field without a terminator is not read past its
// end.
short WriteName(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const char* name, size_t room) {
  return WriteStringItem(stream, context, id, 0, name, static_cast<DWORD>(strnlen(name, room)));
}

short WriteMeasure(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, DWORD value) {
  // The fields are stored little-endian at offsets 0, 4, 8, 12 and 16. The value is already in
  // 1/1200 inch, so it needs no conversion: 10200 stands for 8.5 inches.
  BYTE leaf[kMeasureSize];
  Put32Le(leaf, kMeasureSize);
  Put32Le(leaf + 4, value);
  Put32Le(leaf + 8, 1);
  Put32Le(leaf + 12, kMeasureUnits);
  Put32Le(leaf + 16, kMeasureUnitCode);
  return WriteValueItem(stream, context, id, leaf, sizeof leaf);
}

// The shared end of an element: closed when its children were written,
// else discarded. 1, or -1 when a child or the stream failed.
short EndElement(PTAGSTREAM* stream, bool ok) {
  // Discarding the element keeps a half-written paper or form out of the stream. The answer is -1
  // even when the discard succeeds, so the caller stops the list.
  if (ok) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  TAGSTREAM_DiscardChunk(stream);
  return -1;
}

// The shared end of a list: the outer chunk kept when an element was written.
short EndList(PTAGSTREAM* stream, bool written) {
  // When all entries were skipped, the outer chunk is dropped and the answer is 0, so no empty
  // list remains.
  if (written) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  return TAGSTREAM_DiscardChunk(stream) ? 0 : -1;
}

// The text of the string item being read, at most 63 bytes, as a C string.
void ReadName(PTAGSTREAM* stream, char (&name)[kListNameSize]) {
  // The whole buffer is cleared first, so no bytes of an earlier name stay behind the new one.
  // Taking the array by reference makes the compiler insist on a buffer of exactly kListNameSize
  // bytes.
  std::memset(name, 0, sizeof name);
  WORD code = 0;
  ReadDcdText(stream, &code, name, sizeof name);
}

// The measurement leaf being read in 1/1200 inch; 0 when it is shorter
// than a leaf or of another unit.
WORD ReadMeasure(PTAGSTREAM* stream) {
  // The leaf is looked at in place. Since 0 marks an unusable leaf, callers treat it as a missing
  // size.
  const BYTE* data = nullptr;
  const DWORD size = TAGSTREAM_Peek(stream, &data);
  return size >= kMeasureSize ? DimensionTo1200(data, size) : 0;
}

// The model's custom-size limits {min width, min length, max width, max
// length} in 1/1200 inch; false when the model has none.
bool CustomLimits(const PCLDEVMODE* dm, DWORD limits[4]) {
  return GetCustomSizeLimits(gPclUiModule, dm->modelRecord.customLimits, limits) != 0;
}

// Both ends are included. Width and length are checked as given, so a sheet that would fit when
// turned round is still refused.
bool WithinLimits(DWORD width, DWORD length, const DWORD limits[4]) {
  return width >= limits[0] && width <= limits[2] && length >= limits[1] && length <= limits[3];
}

// The printable areas of a new user paper from its template's margins: per
// variant {printable width, printable length, left margin, top margin},
// each size rounded down to a multiple of 4.
void SetUserPaperAreas(USERPAPERREC* paper) {
  // The record's width and length must be set before this runs. Each variant takes 8 bytes; the
  // margins at offsets 4 and 6 are kept from the template, and the sizes at 0 and 2 are replaced.
  for (int variant = 0; variant < 4; ++variant) {
    BYTE* area = paper->margins + 8 * variant;
    // The cast to SHORT keeps the sign of a margin, so a negative one widens the area instead of
    // counting as a huge positive number.
    const LONG left = static_cast<SHORT>(Get16Le(area + 4)), top = static_cast<SHORT>(Get16Le(area + 6));
    // Variants 1 and 3 are landscape, where paper width and length change places.
    const bool landscape = (variant & 1) != 0;
    LONG width = (landscape ? paper->length : paper->width) - 2 * left;
    LONG length = (landscape ? paper->width : paper->length) - 2 * top;
    // A width of 5102 with a left margin of 50 leaves 5002, which becomes 5000. Margins larger
    // than the paper give 0 and not a wrapped value.
    width = width > 0 ? width & ~3L : 0;
    length = length > 0 ? length & ~3L : 0;
    Put16Le(area, static_cast<WORD>(width));
    Put16Le(area + 2, static_cast<WORD>(length));
  }
}

short WriteUserPaper(PTAGSTREAM* stream, DVCFGCONTEXT* context, const USERPAPERREC& paper) {
  if (!TAGSTREAM_OpenChunk(stream, kUserPaperTag)) return -1;
  // The chain stops at the first child that fails, and a result of 0 counts as failure too. Length
  // (3) goes out before width (2); the reader takes them in either order.
  const bool ok = WriteName(stream, context, 1, paper.name, sizeof paper.name - 1) > 0 &&
                  WriteMeasure(stream, context, 3, paper.length) > 0 &&
                  WriteMeasure(stream, context, 2, paper.width) > 0 &&
                  WriteNumber(stream, 4, (paper.flags & kUserPaperFlagBit) != 0 ? kFlagSet : kFlagClear) > 0;
  return EndElement(stream, ok);
}

// A user paper read from the block: the template with what the chunk set.
struct ReadPaper {
  // The record starts as a copy of the template, so its sizes alone cannot tell what the chunk
  // gave. The two flags record that.
  USERPAPERREC record;
  bool hasWidth = false, hasLength = false;
};

bool ReadUserPaperChildren(PTAGSTREAM* stream, ReadPaper* paper) {
  DWORD tag = 0;
  // Children may come in any order and unknown tags are passed over. When a tag repeats, the last
  // usable value stays.
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    if (tag == 1) {
      ReadName(stream, paper->record.name);
    } else if (tag == 2 || tag == 3) {
      const WORD value = ReadMeasure(stream);
      // An unusable measurement leaves the flag unset, and the caller then rejects the paper
      // rather than take the template's size.
      if (value != 0) {
        (tag == 2 ? paper->record.width : paper->record.length) = value;
        (tag == 2 ? paper->hasWidth : paper->hasLength) = true;
      }
    } else if (tag == 4) {
      // Number 4 sets the bit and any other number clears it. An unreadable number leaves the
      // template's bit as it was.
      DWORD number = 0;
      if (ReadNumberPayload(stream, &number) != 0)
        paper->record.flags = number == kFlagSet ? paper->record.flags | kUserPaperFlagBit
                                                 : paper->record.flags & ~kUserPaperFlagBit;
    }
    // The child is closed whether or not its tag was known, so that the loop can move on to the
    // next one.
    if (!TAGSTREAM_CloseChunk(stream)) return false;
  }
  return true;
}

// The form name in the system's ANSI code page, cut to 64 bytes.
std::string AnsiFormName(LPCWSTR name) {
  if (name == nullptr) return {};
  // The byte count includes the terminator, so 1 means an empty name and 0 a failed conversion.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string narrow(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, name, -1, narrow.data(), bytes, nullptr, nullptr) == 0) return {};
  // This removes the terminator counted in the buffer as well as what goes beyond 64 bytes.
  narrow.resize(strnlen(narrow.c_str(), kNameBytes));
  return narrow;
}

// Form sizes are in thousandths of a millimetre, 25400 to the inch: a width of 210000 becomes
// 9921. MulDiv rounds and holds the product in 64 bits, so large sizes do not overflow on the way.
DWORD To1200(LONG thousandths) { return static_cast<DWORD>(MulDiv(thousandths, 1200, 25400)); }
// Rounding makes the way back inexact: 9921 gives 209995, not 210000. Compare sizes with that in
// mind.
LONG ToThousandths(DWORD value) { return MulDiv(static_cast<int>(value), 25400, 1200); }

short WriteForm(PTAGSTREAM* stream, DVCFGCONTEXT* context, const FORM_INFO_1W& form) {
  const std::string name = AnsiFormName(form.pName);
  if (!TAGSTREAM_OpenChunk(stream, kFormTag)) return -1;
  const RECTL& area = form.ImageableArea;
  // The printable area is stored as top, bottom, left, right in children 5 to 8, which is not the
  // field order of RECTL. Unlike user papers, forms carry their sizes as plain numbers without a
  // unit.
  const bool ok = WriteName(stream, context, 1, name.c_str(), name.size()) > 0 &&
                  WriteNumber(stream, 2, form.Flags) > 0 && WriteNumber(stream, 3, To1200(form.Size.cx)) > 0 &&
                  WriteNumber(stream, 4, To1200(form.Size.cy)) > 0 && WriteNumber(stream, 5, To1200(area.top)) > 0 &&
                  WriteNumber(stream, 6, To1200(area.bottom)) > 0 &&
                  WriteNumber(stream, 7, To1200(area.left)) > 0 && WriteNumber(stream, 8, To1200(area.right)) > 0;
  return EndElement(stream, ok);
}

// A printable form read from the block, its sizes in 1/1200 inch.
struct ReadForm {
  char name[kListNameSize] = {};
  DWORD flags = 0;
  // This tells a form without child 2 from one whose flags are 0; the caller refuses the former.
  bool hasFlags = false;
  // The index is the child's tag itself, so entries 0 to 2 stay unused and a missing child reads
  // as 0.
  DWORD values[9] = {};  // children 3 to 8
};

bool ReadFormChildren(PTAGSTREAM* stream, ReadForm* form) {
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    DWORD number = 0;
    if (tag == 1) {
      ReadName(stream, form->name);
    } else if (tag == 2) {
      ReadNumberPayload(stream, &number);
      form->flags = number;
      form->hasFlags = true;
    } else if (tag >= 3 && tag <= 8) {
      ReadNumberPayload(stream, &number);
      form->values[tag] = number;
    }
    if (!TAGSTREAM_CloseChunk(stream)) return false;
  }
  return true;
}

// Adds a printable form to the forms database; false with the last error
// when the spooler refused it.
bool AddDatabaseForm(const DVCFGCONTEXT* context, const ReadForm& read) {
  // A name of at most 63 bytes cannot become more than 63 wide characters, so it fits with its
  // terminator.
  WCHAR name[kListNameSize] = {};
  if (MultiByteToWideChar(CP_ACP, 0, read.name, -1, name, kListNameSize) == 0) return false;
  FORM_INFO_1W form{};
  form.Flags = read.flags;
  form.pName = name;
  // The indices follow the child tags of WriteForm: 3 and 4 are the size, 5 to 8 the area. A
  // change of tags there must be made here too.
  form.Size.cx = ToThousandths(read.values[3]);
  form.Size.cy = ToThousandths(read.values[4]);
  form.ImageableArea.top = ToThousandths(read.values[5]);
  form.ImageableArea.bottom = ToThousandths(read.values[6]);
  form.ImageableArea.left = ToThousandths(read.values[7]);
  form.ImageableArea.right = ToThousandths(read.values[8]);
  return TvrAddFormW(context->printer, 1, reinterpret_cast<LPBYTE>(&form)) != FALSE;
}

DWORD OptionOf(WORD option) { return option != 0 ? kOptionOn : kOptionOff; }

// Writes one reference chunk {1 name, optionId option, slotId slot}.
short WriteReference(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const ASSOCFORMPAIR& pair, DWORD slot,
                     DWORD optionId, DWORD slotId) {
  // Stamps and overlays number these children differently: option 3 and slot 2 for a stamp, option
  // 4 and slot 3 for an overlay. That is why both ids are parameters.
  if (!TAGSTREAM_OpenChunk(stream, tag)) return -1;
  const bool ok = WriteName(stream, context, 1, pair.name, sizeof pair.name - 1) > 0 &&
                  WriteNumber(stream, optionId, OptionOf(pair.option)) > 0 && WriteNumber(stream, slotId, slot) > 0;
  return EndElement(stream, ok);
}

// The references of a pair of text stamps or overlays: one with slot 50 when
// both name the same (overlays: with the same option too), else the first
// with 51 and the second with 52. False when the stream failed.
bool WriteReferencePair(PTAGSTREAM* stream, DVCFGCONTEXT* context, const ASSOCFORMPAIR* pairs, DWORD tag,
                        DWORD optionId, DWORD slotId, bool sameOptionToo) {
  // An empty name means that the place in the pair is unused. If just the second is set, a single
  // reference with slot 52 is written.
  const bool first = pairs[0].name[0] != '\0', second = pairs[1].name[0] != '\0';
  bool both = false;
  if (first) {
    // Names match without regard to case, so "Draft" and "DRAFT" share one reference. It carries
    // the option of the first.
    both = second && lstrcmpiA(pairs[0].name, pairs[1].name) == 0 &&
           (!sameOptionToo || pairs[0].option == pairs[1].option);
    if (WriteReference(stream, context, tag, pairs[0], both ? kSlotBoth : kSlotFirst, optionId, slotId) < 0)
      return false;
  }
  // A second entry already covered by slot 50 is not written again.
  if (second && !both && WriteReference(stream, context, tag, pairs[1], kSlotSecond, optionId, slotId) < 0)
    return false;
  return true;
}

short WriteCustomForm(PTAGSTREAM* stream, DVCFGCONTEXT* context, ASSOCFORMREC& form) {
  // The names are ended by force before use, since the comparisons and lookups below need
  // terminated strings. This is why the record is taken by non-const reference.
  form.name[sizeof form.name - 1] = '\0';
  for (ASSOCFORMPAIR& pair : form.pairs) pair.name[sizeof pair.name - 1] = '\0';
  const PCLDEVMODE* dm = context->devmode;
  if (!TAGSTREAM_OpenChunk(stream, kCustomFormTag)) return -1;
  bool ok = WriteName(stream, context, 1, form.name, sizeof form.name - 1) > 0;
  // Media value 0 means the key has no DCD value on this model; child 4 is then left out and the
  // form is still written.
  const LONG media = MediaByKey(dm, form.paperType);
  if (ok && media != 0) ok = WriteNumber(stream, 4, static_cast<DWORD>(media)) > 0;
  // A standard paper goes out by number in child 2, so 9 is written as 6. One without a pair
  // leaves the child out and is not a failure.
  if (ok && form.paper <= kLastStandardPaper) {
    const DVCFGPAIR* pair = FindDvPair(&kStandardPaperMap, form.paper, false);
    if (pair != nullptr) ok = WriteNumber(stream, 2, static_cast<DWORD>(pair->dcd)) > 0;
  } else if (ok && form.paper >= kUserPaperFirstId && form.paper < kUserPaperFirstId + kUserPaperIds) {
    // A user paper goes out by name in child 5, because its id is just the first free number on
    // one printer. The record is fetched for that name alone.
    USERPAPERREC paper{};
    if (GetFormNameAndSource(context->printerName, dm->modelRecord.paperTable, form.paper, &paper,
                             dm->modelRecord.modelClass))
      ok = WriteName(stream, context, 5, paper.name, sizeof paper.name - 1) > 0;
  }
  // Stamps are pairs 2 and 3 of the record and overlays pairs 0 and 1, though the stamps are
  // written first.
  if (ok) ok = WriteReferencePair(stream, context, form.pairs + kFirstStamp, kStampRefTag, 3, 2, false);
  if (ok) ok = WriteReferencePair(stream, context, form.pairs + kFirstOverlay, kOverlayRefTag, 4, 3, true);
  return EndElement(stream, ok);
}

// Fills the pair of text stamps or overlays from a reference being read:
// slot 51 the first, 52 the second, 50 or none both. Names the printer does
// not have are ignored.
bool ReadReference(PTAGSTREAM* stream, ASSOCFORMPAIR* pairs, DWORD slotId, DWORD optionId,
                   const std::vector<std::string>& existing) {
  char name[kListNameSize] = {};
  // Slot 0 stands for a missing or unknown slot and later acts like 50.
  DWORD slot = 0, option = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    DWORD number = 0;
    if (tag == 1) {
      ReadName(stream, name);
    } else if (tag == slotId && ReadNumberPayload(stream, &number) != 0) {
      if (number == kSlotBoth || number == kSlotFirst || number == kSlotSecond) slot = number;
    } else if (tag == optionId && ReadNumberPayload(stream, &number) != 0) {
      if (number == kOptionOn || number == kOptionOff) option = number;
    }
    if (!TAGSTREAM_CloseChunk(stream)) return false;
  }
  // A missing or unknown name is no stream error: the pair stays as it was and the rest of the
  // form is read on.
  if (name[0] == '\0' || !HasName(existing, name)) return true;
  const WORD word = option == kOptionOn ? 1 : 0;
  for (int k = 0; k < 2; ++k) {
    // Slot 52 skips k = 0 and fills the second entry; 51 skips k = 1 and fills the first; 50 and 0
    // skip neither.
    if (slot == (k == 0 ? kSlotSecond : kSlotFirst)) continue;
    // The full buffer is copied with its zero padding, so a name set by an earlier reference
    // leaves nothing behind.
    std::memcpy(pairs[k].name, name, sizeof name);
    pairs[k].option = word;
  }
  return true;
}

// What a read of custom forms checks names against.
struct FormNames {
  std::vector<std::string> overlays;
  std::vector<std::string> stamps;
  KnownList papers;
};

// Fills a zeroed record and leaves out what it cannot resolve, so the stream is the sole cause of
// a false result. Whether the form is usable is for ReadCustomForms to judge.
bool ReadCustomFormChildren(PTAGSTREAM* stream, const DVCFGCONTEXT* context, const FormNames& names,
                            ASSOCFORMREC* form) {
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    DWORD number = 0;
    bool ok = true;
    if (tag == 1) {
      ReadName(stream, form->name);
    } else if (tag == 2 && ReadNumberPayload(stream, &number) != 0) {
      // This searches the standard papers by DCD value: 6 gives 9. With no match the paper stays 0
      // unless child 5 supplies one, and the caller refuses a form without a paper.
      const DVCFGPAIR* pair = FindDvPair(&kStandardPaperMap, static_cast<LONG>(number), true);
      if (pair != nullptr && pair->devmode != 0) form->paper = static_cast<WORD>(pair->devmode);
    } else if (tag == 4 && ReadNumberPayload(stream, &number) != 0) {
      WORD key = 0;
      if (MediaKeyByDcd(context->devmode, static_cast<LONG>(number), &key)) form->paperType = key;
    } else if (tag == 5) {
      char paper[kListNameSize];
      ReadName(stream, paper);
      const Known* known = paper[0] != '\0' ? FindKnown(names.papers, paper) : nullptr;
      // The list of papers also holds custom forms. Their id range is excluded so that a form
      // cannot be based on another custom form.
      if (known != nullptr && (known->id < kAssocFormFirstId || known->id >= kAssocFormFirstId + kAssocFormIds))
        form->paper = known->id;
    } else if ((tag >> 16) == 2) {
      // Here the slot id comes before the option id, the reverse of WriteReferencePair. Stamps use
      // 2 and 3 in this order, overlays 3 and 4.
      ok = ReadReference(stream, form->pairs + kFirstStamp, 2, 3, names.stamps);
    } else if ((tag >> 16) == 4) {
      ok = ReadReference(stream, form->pairs + kFirstOverlay, 3, 4, names.overlays);
    }
    if (!ok || !TAGSTREAM_CloseChunk(stream)) return false;
  }
  return true;
}

}  // namespace

LONG MediaByKey(const PCLDEVMODE* devmode, WORD key) {
  MODELTABLE detail;
  if (!LoadTrayMediaDetail(devmode, kAutoBin, 0, &detail)) return 0;
  // Each detail entry takes 8 bytes, with the key at offset 0 and the media code at offset 2.
  for (int i = 0; i < TrayMediaDetailCount(&detail); ++i) {
    if (TableWord(&detail, 8 * i) != key) continue;
    const DVCFGPAIR* pair = FindDvPair(&kMediaCodeMap, TableWord(&detail, 8 * i + 2), false);
    // The first entry with the key decides. If its code has no pair, the answer is 0 and later
    // entries are not tried.
    return pair != nullptr ? pair->dcd : 0;
  }
  return 0;
}

BOOL MediaKeyByDcd(const PCLDEVMODE* devmode, LONG value, LPWORD key) {
  MODELTABLE detail;
  if (key == nullptr || !LoadTrayMediaDetail(devmode, kAutoBin, 0, &detail)) return FALSE;
  // Pairs form the outer loop, so their order outranks the tray's order. For 257 the whole detail
  // list is searched for code 1 before code 6 is tried.
  for (DWORD p = 0; p < kMediaCodeMap.count; ++p) {
    if (kMediaCodeMap.pairs[p].dcd != value) continue;
    for (int i = 0; i < TrayMediaDetailCount(&detail); ++i)
      if (TableWord(&detail, 8 * i + 2) == kMediaCodeMap.pairs[p].devmode) {
        *key = TableWord(&detail, 8 * i);
        return TRUE;
      }
  }
  // *key is left untouched here, so a caller's default survives.
  return FALSE;
}

BOOL TvrAddFormW(HANDLE printer, DWORD level, LPBYTE form) {
  // The lambda captures the arguments by reference, so it has to run before this function returns.
  return SerialisedSpoolCall<BOOL>(
      u"AddForm", static_cast<int>(level), kSpoolWaitPcl, [&] { return AddFormW(printer, level, form); },
      SpoolBoolSucceeded);
}

BOOL IsUserFormsAdmin() {
  // The null printer name below stands for the local print server. The handle is opened just to
  // test the access right and closed at once.
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  HANDLE server = nullptr;
  if (!OpenPrinterW(nullptr, &server, &defaults) || server == nullptr) return FALSE;
  ClosePrinter(server);
  return TRUE;
}

short WriteUserPapers(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const PCLDEVMODE* dm = context->devmode;
  LPWORD ids = nullptr;
  EnumUserPapers(context->printerName, &ids, nullptr, nullptr);
  // The ids are copied so that the block can be freed before any of the early returns below.
  const std::vector<WORD> list = IdList(ids);
  FreeListBlock(ids);
  if (list.empty()) return 0;
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  bool written = false;
  for (WORD paperId : list) {
    USERPAPERREC paper{};
    // A paper whose record cannot be read is skipped, and the others are still written.
    if (!GetFormNameAndSource(context->printerName, dm->modelRecord.paperTable, paperId, &paper,
                              dm->modelRecord.modelClass))
      continue;
    paper.name[sizeof paper.name - 1] = '\0';
    if (WriteUserPaper(stream, context, paper) < 0) return -1;
    written = true;
  }
  return EndList(stream, written);
}

short ReadUserPapers(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  const PCLDEVMODE* dm = context->devmode;
  DWORD limits[4] = {};
  USERPAPERREC model{};
  // Without limits or a template for the margins no paper can be built, so the answer is 0 before
  // a chunk is entered.
  if (!CustomLimits(dm, limits) ||
      !GetFormNameAndSource(context->printerName, dm->modelRecord.paperTable, kUserSizeTemplate, &model,
                            dm->modelRecord.modelClass))
    return 0;
  // All kinds of papers are listed, so a new user paper cannot take the name of a standard paper
  // or a form either.
  KnownList known = AllPapers(context);
  short result = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    if ((tag >> 16) == 1) {
      // Each chunk starts from a fresh copy of the template, so nothing carries over from the
      // paper before it.
      ReadPaper paper{model};
      // The template's own name is cleared; otherwise a chunk without a name would pass the check
      // below.
      std::memset(paper.record.name, 0, sizeof paper.record.name);
      if (!ReadUserPaperChildren(stream, &paper)) return -1;
      const USERPAPERREC& r = paper.record;
      if (r.name[0] != '\0' && paper.hasWidth && paper.hasLength && WithinLimits(r.width, r.length, limits)) {
        // A valid paper counts as read even if the printer already has it, the range is full or
        // storing fails.
        result = 1;
        const WORD id = FindKnown(known, r.name) == nullptr ? FreeId(known, kUserPaperFirstId, kUserPaperIds) : 0;
        if (id != 0) {
          // The areas depend on the width and length just read, so they are computed after the
          // children and before the record is stored.
          SetUserPaperAreas(&paper.record);
          // A stored paper joins the list at once, so a second chunk of the same name is ignored
          // and the next free id moves on.
          if (PutUserPaperRecord(nullptr, context->printerName, id, &paper.record)) known.push_back({id, r.name});
        }
      }
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  return result;
}

short WriteDatabaseForms(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  const DEVMODEW* dm = &context->devmode->dmPublic;
  HGLOBAL ids = nullptr;
  EnumPrintableForms(context->printer, dm, &ids, nullptr, nullptr);
  // The ids are copied while the block is locked; FreeGlobal then unlocks and frees it.
  const std::vector<WORD> list = IdList(ids != nullptr ? static_cast<const WORD*>(GlobalLock(ids)) : nullptr);
  FreeGlobal(ids);
  if (list.empty()) return 0;
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  bool written = false;
  for (WORD formId : list) {
    FORM_INFO_1W form{};
    if (!GetPrintableFormInfo(context->printer, dm, formId, &form)) continue;
    const short r = WriteForm(stream, context, form);
    // The name belongs to this function after the call and is freed before the result is checked,
    // so a stream failure does not leak it.
    LocalFree(form.pName);
    if (r < 0) return -1;
    written = true;
  }
  return EndList(stream, written);
}

short ReadDatabaseForms(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  DWORD limits[4] = {};
  if (!CustomLimits(context->devmode, limits)) return 0;
  KnownList known = PrintableForms(context);
  short result = 0;
  bool refused = false;
  // The right is asked for at most once, and not before a form really has to be added. Reading a
  // file whose forms all exist needs no rights.
  int rights = -1;  // not asked yet
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    if ((tag >> 16) == 2) {
      ReadForm form;
      if (!ReadFormChildren(stream, &form)) return -1;
      if (form.name[0] != '\0' && form.hasFlags && WithinLimits(form.values[3], form.values[4], limits)) {
        result = 1;
        const WORD id = FindKnown(known, form.name) == nullptr ? FreeId(known, kFormFirstId, kFormIds) : 0;
        if (id != 0 && rights < 0) rights = IsUserFormsAdmin() ? 1 : 0;
        if (id != 0 && rights == 0) {
          // The loop goes on after a refusal, so the stream is still read to the end of the list.
          refused = true;
        } else if (id != 0) {
          // The last error is read straight after the failed call, so no other call may come
          // between. Errors other than denied access just leave the form out.
          if (AddDatabaseForm(context, form))
            known.push_back({id, form.name});
          else if (GetLastError() == ERROR_ACCESS_DENIED)
            refused = true;
        }
      }
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  // One refusal outweighs the result, even if other forms were valid or added. The error is set
  // again because later calls may have changed it.
  if (!refused) return result;
  SetLastError(ERROR_ACCESS_DENIED);
  return 0;
}

short WriteCustomForms(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  LPWORD ids = nullptr;
  EnumAssocForms(context->printerName, context->printer, &context->devmode->dmPublic, &ids, nullptr, nullptr);
  const std::vector<WORD> list = IdList(ids);
  FreeListBlock(ids);
  if (list.empty()) return 0;
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  bool written = false;
  for (WORD formId : list) {
    ASSOCFORMREC form{};
    // The record starts zeroed for each form, and a form that cannot be read is left out of the
    // list.
    if (!GetAssocFormRecord(nullptr, context->printerName, nullptr, formId, &form)) continue;
    if (WriteCustomForm(stream, context, form) < 0) return -1;
    written = true;
  }
  return EndList(stream, written);
}

short ReadCustomForms(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  FormNames names;
  LPSTR text = nullptr;
  EnumMacros(context->printerName, nullptr, &text, nullptr);
  // The strings are copied before the block is freed, since references are checked against them
  // throughout the loop.
  names.overlays = MultiStringNames(text);
  FreeListBlock(text);
  // The pointer is reset so that a second enumeration that leaves it alone does not get the first
  // block freed twice.
  text = nullptr;
  EnumWatermarks(context->printerName, nullptr, &text);
  names.stamps = MultiStringNames(text);
  FreeListBlock(text);
  names.papers = AllPapers(context);
  short result = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    if ((tag >> 16) == 1) {
      ASSOCFORMREC form{};
      if (!ReadCustomFormChildren(stream, context, names, &form)) return -1;
      // A form needs a name, a paper that was resolved, and a name that no paper or form of the
      // printer bears. Otherwise id is 0 and the chunk is passed over.
      const WORD id = form.name[0] != '\0' && form.paper != 0 && FindKnown(names.papers, form.name) == nullptr
                          ? FreeId(names.papers, kAssocFormFirstId, kAssocFormIds)
                          : 0;
      // Unlike the other two readers, this one reports 1 just when a form was stored. The new name
      // joins the list, so a repeat later in the stream is skipped.
      if (id != 0 && PutAssocFormRecord(nullptr, context->printerName, id, &form)) {
        names.papers.push_back({id, form.name});
        result = 1;
      }
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  return result;
}
