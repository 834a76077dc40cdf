// The Paper page's list fillers over the option records: paper size and
// output size from VJKEW2DA's paper list, sources filtered by the installed
// inputs, paper types per source and output bins with the printer's own
// names, the finishing choices, and the printer picture's highlight.
#include <cstring>
#include <new>
#include <vector>

#include "byteorder.h"
#include "pcldlg/dlgmodule.h"
#include "pcldlg/pageproto.h"
#include "pcldlg/paperdlg.h"
#include "pcldlg/xlated.h"
#include "res_ids.h"
#include "win/controls.h"

namespace {

// Layout of the choice lists inside the records.
constexpr size_t kPlainChoices = 10;     // {value, label index, reserved}
constexpr size_t kSourceChoices = 12;    // {input mask, value, tray-name index, reserved}
constexpr size_t kBinChoices = 10;       // {value, bin-table index, installed mask}
constexpr int kBinChoiceMax = 17;
constexpr size_t kTypeBlocks = 6;        // 120-byte blocks
// Blocks follow one another from offset 6: the first at 6, the second at 126, the third at 246.
// Each opens with its source value, and a source of 0 ends the row.
constexpr size_t kTypeBlockSize = 120;
// Six bytes a choice, so a block has room for (120 - 6) / 6 = 19 choices.
constexpr size_t kTypeBlockChoices = 6;  // in a block: {paper-type value, table index, reserved}
// The chosen paper type for the block's source. ReadCombo in paperdlg.cpp reaches the same place
// as `block + 2`, so the two must change together.
constexpr size_t kTypeBlockCurrent = 2;
constexpr int kPageTrayNames = 14;       // the tray names of GetTrayID that the page uses
constexpr WORD kNoUserName = 0xFFFF;

// A name with the number of the printer's own name for it, if any.
struct NamedEntry {
  WORD stringId;
  // For a bin this number is sent to VJKEW2DA as the id of the name, and 0 means there is none.
  // For a paper type it only tells whether to ask; the choice's own value is sent.
  WORD userName;
};

// The records refer to these entries by position, for example 12 for string 6154, so the order is
// fixed and the {0, 0} entries hold places open. Their string id 0 loads no text.
constexpr NamedEntry kPaperTypes[] = {
    {6127, kNoUserName}, {6143, kNoUserName}, {6144, kNoUserName}, {6145, kNoUserName}, {6146, kNoUserName},
    {6147, kNoUserName}, {6148, kNoUserName}, {6149, kNoUserName}, {6150, kNoUserName}, {6151, kNoUserName},
    {6152, kNoUserName}, {6153, kNoUserName}, {6154, 128},         {6155, 129},         {6156, 130},
    {6157, 131},         {6158, 132},         {6159, 133},         {0, 0},              {6728, kNoUserName},
    {0, 0},              {0, 0},              {6763, kNoUserName},
};
static_assert(sizeof kPaperTypes / sizeof kPaperTypes[0] == 23);

// Found by position like the paper types. A userName of 0 also exempts the bin from the installed
// check in FillBinList. Positions 4 and 19 share the printer's name 2.
constexpr NamedEntry kBins[] = {
    {6127, 0}, {6192, 0},  {6193, 0},  {6194, 1},  {6195, 2},  {6196, 3},  {6197, 4},
    {6198, 5}, {6199, 6},  {6200, 7},  {6201, 8},  {6202, 9},  {6203, 10}, {6204, 11},
    {6205, 12}, {6206, 13}, {6207, 14}, {6208, 15}, {6209, 16}, {6526, 2},
};
static_assert(sizeof kBins / sizeof kBins[0] == 20);

constexpr WORD kFinishingLabels[] = {6127, 6141, 6398, 6399, 6717, 6718, 6719, 6720};
// Here the position is itself the stored value, as FillFixedTable uses it, so moving a label
// changes what a choice means. The finishing labels above are looked up by the label index in the
// record instead.
constexpr WORD kHolePunchLabels[] = {6127, 6121, 6122};
constexpr WORD kFinishing3Labels[] = {6127, 6121, 6723};

// Models whose output-capability flag 0x10 does not show the finishing
// choices, and the model that always shows the third one.
constexpr WORD kNoStaplerChoiceModels[] = {11, 16, 18, 20, 21, 27, 30, 35, 36};
constexpr WORD kThirdChoiceModel = 14;

constexpr size_t kNameChars = 64;

// Returns the length of the text, and 0 for id 0, without a language DLL or for a missing string.
// Callers take 0 as the sign to skip an item or to use another text.
int LoadText(UINT id, char* buffer, int size) {
  buffer[0] = 0;
  if (id == 0 || gLanguageDll == nullptr) return 0;
  return LoadStringA(gLanguageDll, id, buffer, size);
}

LRESULT Combo(HWND page, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessageA(page, id, message, wParam, lParam);
}

int AddItem(HWND page, int id, const char* text, WORD data) {
  const int index = static_cast<int>(Combo(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  // The data goes to the index that CB_ADDSTRING returned, since a sorted combo box may not put
  // the text at the end. A negative index is an error and gets no data.
  if (index >= 0) Combo(page, id, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
  return index;
}

// The item whose data is `value`, or -1.
int FindItem(HWND page, int id, WORD value) {
  const int count = static_cast<int>(Combo(page, id, CB_GETCOUNT));
  for (int i = 0; i < count; ++i)
    if (static_cast<WORD>(Combo(page, id, CB_GETITEMDATA, static_cast<WPARAM>(i))) == value) return i;
  return -1;
}

void ShowControl(HWND page, int id, bool shown) { ShowWindow(GetDlgItem(page, id), shown ? SW_SHOW : SW_HIDE); }
void ShowPair(HWND page, int label, int combo, bool shown) {
  ShowControl(page, label, shown);
  ShowControl(page, combo, shown);
}

// The printer's own name of entry `id` in the named list `list`; false when
// it has none or VJKEW2DA cannot be reached.
bool PrinterOwnName(PCLUIDATA* context, const char* list, WORD id, char* name) {
  BYTE request[126] = {};
  // The request holds the list name in bytes 0 to 59, the id at 60 and the returned name at 62 to
  // 125. Copying at most 59 characters into the zeroed buffer keeps the list name terminated.
  std::strncpy(reinterpret_cast<char*>(request), list, 59);
  Put16Le(request + 60, id);
  DWORD found = 0;
  if (!CallCallBackAccess(context, CBA_GET_NAME, request, &found) || found == 0) return false;
  std::memcpy(name, request + 62, kNameChars);
  name[kNameChars - 1] = 0;
  return name[0] != 0;
}

// The papers of the model from VJKEW2DA's paper list (standard sizes only
// when `standardOnly`), appended to combo `id`.
void AddPaperList(HWND page, PCLUIDATA* context, int id, bool standardOnly) {
  // Two calls are made: the first, without a result buffer, returns the count at offset 4, and the
  // second fills a buffer of that size. The other words are the request size at 0, the graphics
  // mode at 2 (1 without a record) and the standard-only flag at 6.
  BYTE request[8] = {};
  Put16Le(request, sizeof request);
  Put16Le(request + 2, OptValue(context, kOptGraphicsMode, 1));
  Put16Le(request + 6, standardOnly ? 1 : 0);
  if (!CallCallBackAccess(context, CBA_LIST_CAPABILITY, request, nullptr)) return;
  const WORD count = Get16Le(request + 4);
  if (count == 0) return;
  std::vector<BYTE> papers;
  try {
    // All paper values come first, then all names. For 3 papers that is 3 * 66 = 198 bytes, with
    // the values at 0 to 5 and the names starting at 6, 70 and 134.
    papers.assign(static_cast<size_t>(count) * (2 + kNameChars), 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  Put16Le(request + 4, count);
  if (!CallCallBackAccess(context, CBA_LIST_CAPABILITY, request, papers.data())) return;
  // The second answer may not list more papers than the slots given.
  const WORD listed = Get16Le(request + 4) < count ? Get16Le(request + 4) : count;
  const BYTE* names = papers.data() + 2 * static_cast<size_t>(count);
  for (WORD i = 0; i < listed; ++i) {
    // One byte longer than a name slot, so a name that uses all 64 bytes still ends in a zero.
    char name[kNameChars + 1] = {};
    std::memcpy(name, names + static_cast<size_t>(i) * kNameChars, kNameChars);
    AddItem(page, id, name, Get16Le(papers.data() + 2 * i));
  }
}

// The bytes of a record that its size allows from `offset`.
bool Within(const BYTE* record, size_t offset, size_t bytes) { return offset + bytes <= OptWord(record, 0); }

// The value of the record after a list fell back: the item `index` becomes
// the value, and a record with the refresh tag is marked changed.
void SetFallback(HWND page, LPBYTE record, int id, int index) {
  const WORD value = static_cast<WORD>(Combo(page, id, CB_GETITEMDATA, static_cast<WPARAM>(index)));
  SetOptWord(record, kOptValue, value);
  if (reinterpret_cast<const OPTRECHEAD*>(record)->tag != 0) record[5] = 1;
}

}  // namespace

LPBYTE FindPaperTypeBlock(LPBYTE record, WORD source) {
  if (record == nullptr) return nullptr;
  for (size_t at = kTypeBlocks; Within(record, at, kTypeBlockSize); at += kTypeBlockSize) {
    const WORD blockSource = OptWord(record, at);
    if (blockSource == 0) return nullptr;
    if (blockSource == source) return record + at;
  }
  return nullptr;
}

void FillPaperSizeList(HWND page, PCLUIDATA* context) {
  const BYTE* record = CurrentOptRec(context, kOptPaperSize);
  ShowPair(page, IDC_PAPER_SIZE_LABEL, IDC_PAPER_SIZE, record != nullptr);
  if (record == nullptr) return;
  Combo(page, IDC_PAPER_SIZE, CB_RESETCONTENT);
  AddPaperList(page, context, IDC_PAPER_SIZE, false);
  // An unlisted size shows the first item but stays in the record, unlike the output size below.
  // The page's picture follows the record, not the list.
  const int index = FindItem(page, IDC_PAPER_SIZE, OptWord(record, kOptValue));
  Combo(page, IDC_PAPER_SIZE, CB_SETCURSEL, static_cast<WPARAM>(index >= 0 ? index : 0));
}

void FillOutputSizeList(HWND page, PCLUIDATA* context) {
  LPBYTE record = CurrentOptRec(context, kOptOutputSize);
  ShowPair(page, IDC_PAPER_OUTSIZE_LABEL, IDC_PAPER_OUTSIZE, record != nullptr);
  if (record == nullptr) return;
  Combo(page, IDC_PAPER_OUTSIZE, CB_RESETCONTENT);
  char first[kNameChars] = {};
  if (LoadText(IDS_DL_SAME_AS_FORM, first, sizeof first) == 0) std::strcpy(first, "Selected Form Size");
  // Data 0 stands for no separate output size: it hides the scaling box, and Paint then draws no
  // second picture.
  AddItem(page, IDC_PAPER_OUTSIZE, first, 0);
  AddPaperList(page, context, IDC_PAPER_OUTSIZE, true);
  int index = FindItem(page, IDC_PAPER_OUTSIZE, OptWord(record, kOptValue));
  if (index < 0) {
    // The fallback tries the record's default, then the first item, and writes the result back. An
    // unlisted value 8 with default 0 becomes 0, which selects the item added first and hides the
    // scaling box.
    index = FindItem(page, IDC_PAPER_OUTSIZE, OptWord(record, kOptDefault));
    if (index < 0) index = 0;
    SetOptWord(record, kOptValue, static_cast<WORD>(Combo(page, IDC_PAPER_OUTSIZE, CB_GETITEMDATA, index)));
  }
  Combo(page, IDC_PAPER_OUTSIZE, CB_SETCURSEL, static_cast<WPARAM>(index));
  // The scaling box with the second picture is there while an output size is chosen.
  ShowControl(page, IDC_PAPER_SCALING_BOX, OptWord(record, kOptValue) != 0);
}

void FillSourceList(HWND page, PCLUIDATA* context) {
  LPBYTE record = CurrentOptRec(context, kOptPaperSource);
  ShowPair(page, IDC_PAPER_SOURCE_LABEL, IDC_PAPER_SOURCE, record != nullptr);
  if (record == nullptr) return;
  // Without a record of the installed inputs every source counts as installed.
  const WORD installed = OptValue(context, kOptInstalledInputs, 0xFFFF);
  Combo(page, IDC_PAPER_SOURCE, CB_RESETCONTENT);
  int autoIndex = -1;
  for (size_t at = kSourceChoices; Within(record, at, 8); at += 8) {
    const WORD mask = OptWord(record, at);
    if (mask == 0) break;
    const WORD nameIndex = OptWord(record, at + 4);
    char name[kNameChars] = {};
    // One shared bit is enough: with installed inputs 0x0005 a source with mask 0x0004 can be
    // listed, and one with mask 0x0002 is left out.
    if ((mask & installed) == 0 || nameIndex >= kPageTrayNames) continue;
    if (LoadText(GetTrayID(nameIndex), name, sizeof name) == 0) continue;
    const WORD value = OptWord(record, at + 2);
    const int index = AddItem(page, IDC_PAPER_SOURCE, name, value);
    if (value == kSourceAuto && autoIndex < 0) autoIndex = index;
  }
  int index = FindItem(page, IDC_PAPER_SOURCE, OptWord(record, kOptValue));
  // An unlisted source, such as one whose tray is not installed, gives way to automatic selection
  // or else to the first item. The record is rewritten, so PaperPageChanged can report a
  // difference that the user did not choose. An empty list leaves the record alone and the index
  // at -1, which clears the selection.
  if (index < 0 && Combo(page, IDC_PAPER_SOURCE, CB_GETCOUNT) > 0) {
    index = autoIndex >= 0 ? autoIndex : 0;
    SetOptWord(record, kOptValue,
               static_cast<WORD>(Combo(page, IDC_PAPER_SOURCE, CB_GETITEMDATA, static_cast<WPARAM>(index))));
  }
  Combo(page, IDC_PAPER_SOURCE, CB_SETCURSEL, static_cast<WPARAM>(index));
  // Reads the selection just made, so it must come after CB_SETCURSEL.
  HighlightTray(page, context);
}

void FillPaperTypeList(HWND page, PCLUIDATA* context) {
  LPBYTE record = CurrentOptRec(context, kOptPaperType);
  const BYTE* source = CurrentOptRec(context, kOptPaperSource);
  if (record == nullptr || source == nullptr) {
    if (record == nullptr) ShowPair(page, IDC_PAPER_TYPE_LABEL, IDC_PAPER_TYPE, false);
    return;
  }
  HWND combo = GetDlgItem(page, IDC_PAPER_TYPE);
  Combo(page, IDC_PAPER_TYPE, CB_RESETCONTENT);
  // The block depends on the source value, so callers fill the source list, which may correct that
  // value, before this one.
  LPBYTE block = FindPaperTypeBlock(record, OptWord(source, kOptValue));
  if (block == nullptr) {
    EnableWindow(combo, FALSE);
    return;
  }
  // These models show another text for one of the paper types, used when the printer gives no name
  // of its own.
  const bool heavyName = (context->modelIndex == 17 && context->dialogValue == 33) || context->modelIndex == 28 ||
                         context->modelIndex == 29;
  for (size_t at = kTypeBlockChoices; at + 6 <= kTypeBlockSize; at += 6) {
    const WORD value = Get16Le(block + at);
    if (value == kListEnd) break;
    const WORD tableIndex = Get16Le(block + at + 2);
    const NamedEntry entry = tableIndex < sizeof kPaperTypes / sizeof kPaperTypes[0] ? kPaperTypes[tableIndex]
                                                                                       : NamedEntry{0, kNoUserName};
    char name[kNameChars] = {};
    // The order of the tests spares the standard types a call to VJKEW2DA. A type that may have
    // its own name falls back to the built-in text when the call fails or the name is empty.
    if (entry.userName == kNoUserName || !PrinterOwnName(context, "PType", value, name)) {
      const UINT id = heavyName && entry.stringId == IDS_DL_PAPERTYPE_USER6 ? IDS_DL_PAPERTYPE_HEAVY : entry.stringId;
      LoadText(id, name, sizeof name);
    }
    AddItem(page, IDC_PAPER_TYPE, name, value);
  }
  const int count = static_cast<int>(Combo(page, IDC_PAPER_TYPE, CB_GETCOUNT));
  // Must run before the single item's data becomes 0xFFFF below, or the value would no longer be
  // found.
  int index = FindItem(page, IDC_PAPER_TYPE, Get16Le(block + kTypeBlockCurrent));
  if (index < 0 && count > 0) {
    index = 0;
    Put16Le(block + kTypeBlockCurrent, static_cast<WORD>(Combo(page, IDC_PAPER_TYPE, CB_GETITEMDATA, 0)));
  }
  Combo(page, IDC_PAPER_TYPE, CB_SETCURSEL, static_cast<WPARAM>(index));
  // A single type leaves nothing to choose. Its item data then becomes 0xFFFF, which
  // StoreComboSelection takes as no change, while the block keeps the real value.
  EnableWindow(combo, count > 1);
  // A single choice reads back as no change.
  if (count <= 1 && index >= 0) Combo(page, IDC_PAPER_TYPE, CB_SETITEMDATA, static_cast<WPARAM>(index), 0xFFFF);
}

void FillSelectionMode(HWND page, PCLUIDATA* context) {
  const BYTE* record = CurrentOptRec(context, kOptSelectionMode);
  ShowControl(page, IDC_PAPER_BY_TYPE, record != nullptr);
  ShowControl(page, IDC_PAPER_BY_SOURCE, record != nullptr);
  ShowControl(page, IDC_PAPER_MODE_GROUP, record != nullptr);
  if (record == nullptr) return;
  const bool byType = OptWord(record, kOptValue) == 1;
  CheckDlgButton(page, IDC_PAPER_BY_TYPE, byType ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, IDC_PAPER_BY_SOURCE, byType ? BST_UNCHECKED : BST_CHECKED);
  // Without this bit both lists stay as their own fillers left them, and the buttons alone show
  // the mode.
  if ((OptValue(context, kOptModelCaps) & 0x08) == 0) return;
  ShowPair(page, IDC_PAPER_TYPE_LABEL, IDC_PAPER_TYPE, byType && CurrentOptRec(context, kOptPaperType) != nullptr);
  // In by-type mode this hides what FillSourceList has shown, so this filler has to run after that
  // one.
  ShowPair(page, IDC_PAPER_SOURCE_LABEL, IDC_PAPER_SOURCE, !byType);
}

void FillBinList(HWND page, PCLUIDATA* context) {
  const BYTE* record = CurrentOptRec(context, kOptOutputBin);
  ShowPair(page, IDC_PAPER_BIN_LABEL, IDC_PAPER_BIN, record != nullptr);
  if (record == nullptr) return;
  // A missing record gives 0 here, not 0xFFFF as for the sources, so just the bins with userName 0
  // or mask bit 0x8000 are listed.
  const WORD installed = OptValue(context, kOptInstalledOutputs);
  Combo(page, IDC_PAPER_BIN, CB_RESETCONTENT);
  size_t at = kBinChoices;
  for (int n = 0; n < kBinChoiceMax && Within(record, at, 6); ++n, at += 6) {
    const WORD value = OptWord(record, at);
    if (value == kListEnd) break;
    const WORD tableIndex = OptWord(record, at + 2);
    const WORD mask = OptWord(record, at + 4);
    if (tableIndex >= sizeof kBins / sizeof kBins[0]) continue;
    const NamedEntry entry = kBins[tableIndex];
    char name[kNameChars] = {};
    if (entry.userName != 0) {
      // Bit 0x8000 lists a bin whatever is installed. With installed outputs 0x0002 a mask of
      // 0x0004 is left out, but 0x8004 is kept.
      if ((mask & installed) == 0 && (mask & 0x8000) == 0) continue;
      if (!PrinterOwnName(context, "Bin", entry.userName, name)) LoadText(entry.stringId, name, sizeof name);
    } else {
      LoadText(entry.stringId, name, sizeof name);
    }
    AddItem(page, IDC_PAPER_BIN, name, value);
  }
  // An unlisted bin shows the first item without a change to the record; the highlight set below
  // follows the item shown.
  const int index = FindItem(page, IDC_PAPER_BIN, OptWord(record, kOptValue));
  Combo(page, IDC_PAPER_BIN, CB_SETCURSEL, static_cast<WPARAM>(index >= 0 ? index : 0));
  HighlightBin(page, context);
}

namespace {

// A plain choice list (value, label index) labelled through `labels`: the
// value's item is selected; an unlisted value falls back to the default's
// item (the first when the default is unlisted too) and becomes its value.
// True when the fallback marked a record with the refresh tag changed.
bool FillPlainList(HWND page, LPBYTE record, int id, const WORD* labels, size_t labelCount) {
  Combo(page, id, CB_RESETCONTENT);
  for (size_t at = kPlainChoices; Within(record, at, 6); at += 6) {
    const WORD value = OptWord(record, at);
    if (value == kListEnd) break;
    const WORD label = OptWord(record, at + 2);
    char name[kNameChars] = {};
    // A label index out of range still adds the item, with an empty text, so that its value can be
    // found and kept.
    if (label < labelCount) LoadText(labels[label], name, sizeof name);
    AddItem(page, id, name, value);
  }
  int index = FindItem(page, id, OptWord(record, kOptValue));
  if (index < 0 && Combo(page, id, CB_GETCOUNT) > 0) {
    index = FindItem(page, id, OptWord(record, kOptDefault));
    if (index < 0) index = 0;
    SetFallback(page, record, id, index);
    Combo(page, id, CB_SETCURSEL, static_cast<WPARAM>(index));
    // True makes FillAll call RefreshProc and fill the finishing lists a second time.
    return reinterpret_cast<const OPTRECHEAD*>(record)->tag != 0;
  }
  Combo(page, id, CB_SETCURSEL, static_cast<WPARAM>(index));
  return false;
}

// A fixed table: one item per label that loads, its position as data; the
// value's item is selected, else the first, the value left alone.
void FillFixedTable(HWND page, const BYTE* record, int id, const WORD* labels, size_t labelCount) {
  Combo(page, id, CB_RESETCONTENT);
  for (size_t i = 0; i < labelCount; ++i) {
    char name[kNameChars] = {};
    // The data is the position in the table, not in the list: if label 1 does not load, the items
    // carry 0 and 2.
    if (LoadText(labels[i], name, sizeof name) > 0) AddItem(page, id, name, static_cast<WORD>(i));
  }
  const int index = FindItem(page, id, OptWord(record, kOptValue));
  Combo(page, id, CB_SETCURSEL, static_cast<WPARAM>(index >= 0 ? index : 0));
}

}  // namespace

bool FillFinishingLists(HWND page, PCLUIDATA* context) {
  // Only the finishing list can set this, because the fixed tables leave their records alone.
  bool refresh = false;
  if (LPBYTE record = CurrentOptRec(context, kOptFinishing))
    refresh = FillPlainList(page, record, IDC_PAPER_FINISH, kFinishingLabels, sizeof kFinishingLabels / sizeof(WORD));
  if (const BYTE* record = CurrentOptRec(context, kOptHolePunch))
    FillFixedTable(page, record, IDC_PAPER_PUNCH, kHolePunchLabels, sizeof kHolePunchLabels / sizeof(WORD));
  if (const BYTE* record = CurrentOptRec(context, kOptFinishing3))
    FillFixedTable(page, record, IDC_PAPER_FINISH3, kFinishing3Labels, sizeof kFinishing3Labels / sizeof(WORD));
  return refresh;
}

void ShowFinishingChoices(HWND page, const PCLUIDATA* context) {
  const BYTE* outputs = CurrentOptRec(context, kOptInstalledOutputs);
  bool shown = false;
  if (outputs != nullptr) {
    const WORD value = OptWord(outputs, kOptValue);
    bool listedModel = false;
    for (WORD model : kNoStaplerChoiceModels) listedModel = listedModel || model == context->modelIndex;
    // Bit 0x20, bit 0x80 or a bit of 0x3800 shows the choices on any model; 0x10 does so on models
    // outside the table. A value of 0x10 shows them on model 12 but not on model 11, and 0x30
    // shows them on both.
    shown = (value & 0x20) != 0 || ((value & 0x10) != 0 && !listedModel) || (value & (0x3800 | 0x80)) != 0;
  }
  ShowPair(page, IDC_PAPER_FINISH_LABEL, IDC_PAPER_FINISH, shown);
  ShowPair(page, IDC_PAPER_PUNCH_LABEL, IDC_PAPER_PUNCH, shown);
  // Model 14 can show the third choice without the other two, provided it has the record of
  // installed outputs.
  const bool third = shown || (outputs != nullptr && context->modelIndex == kThirdChoiceModel);
  ShowPair(page, IDC_PAPER_FINISH3_LABEL, IDC_PAPER_FINISH3, third);
}

bool PaperPageChanged(const PCLUIDATA* context) {
  // The paper type is not in this table because its values lie in the blocks compared below.
  constexpr WORD kCompared[] = {kOptPaperSource, kOptOutputSize, kOptPaperSize,  kOptOutputBin,
                                kOptSelectionMode, kOptFinishing, kOptHolePunch, kOptFinishing3};
  for (WORD type : kCompared) {
    const BYTE* now = CurrentOptRec(context, type);
    const BYTE* then = AppliedOptRec(context, type);
    if (now != nullptr && then != nullptr && OptWord(now, kOptValue) != OptWord(then, kOptValue)) return true;
  }
  const BYTE* now = CurrentOptRec(context, kOptPaperType);
  const BYTE* then = AppliedOptRec(context, kOptPaperType);
  if (now == nullptr || then == nullptr) return false;
  // Blocks of all sources are compared, so a type changed under a source that is no longer
  // selected still counts. They are paired by position, and the shorter record ends the walk.
  for (size_t at = kTypeBlocks; Within(now, at, kTypeBlockSize) && Within(then, at, kTypeBlockSize);
       at += kTypeBlockSize) {
    if (OptWord(now, at) == 0 || OptWord(then, at) == 0) break;
    if (OptWord(now, at + kTypeBlockCurrent) != OptWord(then, at + kTypeBlockCurrent)) return true;
  }
  return false;
}

namespace {

bool PrinterPictureReady(const PCLUIDATA* context) {
  return context->bitmapResourceDll != nullptr && context->paintPrinter != nullptr &&
         context->managePalette != nullptr;
}

// The highlight code of the tray named by string `id`.
WORD TrayHighlight(PCLUIDATA* context, UINT id) {
  switch (id) {
    case IDS_DL_TRAY_LCT: return 1;
    case IDS_DL_TRAY_MULTI: return 2;
    case IDS_DL_TRAY_6: return 3;
    case IDS_DL_TRAY_7: return 4;
    case IDS_DL_TRAY_CASSETTE: return 5;
    case IDS_DL_TRAY_ENVELOPE:
    case IDS_DL_TRAY_3:
      if (context->modelIndex == 35) return 1;
      // A side effect of the lookup: these two models also get bit 0x800 in the first
      // configuration word, while the code is 6 as for other models.
      if (context->modelIndex == 28 || context->modelIndex == 29) context->installedConfig[0] |= 0x800;
      return 6;
    case IDS_DL_TRAY_MANUAL: return 7;
    case IDS_DL_TRAY_5: return 8;
    default: return 0;
  }
}

void SetHighlight(PCLUIDATA* context, bool high, WORD code) {
  DWORD& word = context->installedConfig[5];
  // Tray and bin share one word, and each write keeps the other's half: from 0x00030006, bin code
  // 5 gives 0x00050006 and tray code 2 gives 0x00030002.
  word = high ? (word & 0xFFFF) | static_cast<DWORD>(code) << 16 : (word & 0xFFFF0000u) | code;
}

}  // namespace

void HighlightTray(HWND page, PCLUIDATA* context) {
  if (!PrinterPictureReady(context)) return;
  const int selection = static_cast<int>(Combo(page, IDC_PAPER_SOURCE, CB_GETCURSEL));
  if (selection < 0) return;
  char chosen[kNameChars * 2] = {};
  Combo(page, IDC_PAPER_SOURCE, CB_GETLBTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(chosen));
  // Tray names are tried in index order, and the first that contains the chosen text or is
  // contained in it sets the code. If none matches, the earlier highlight stays.
  for (WORD i = 0; i < kPageTrayNames; ++i) {
    char name[kNameChars] = {};
    if (LoadText(GetTrayID(i), name, sizeof name) == 0) continue;
    if (std::strstr(chosen, name) == nullptr && std::strstr(name, chosen) == nullptr) continue;
    SetHighlight(context, false, TrayHighlight(context, GetTrayID(i)));
    return;
  }
}

void HighlightBin(HWND page, PCLUIDATA* context) {
  if (!PrinterPictureReady(context)) return;
  const BYTE* record = CurrentOptRec(context, kOptOutputBin);
  const int selection = static_cast<int>(Combo(page, IDC_PAPER_BIN, CB_GETCURSEL));
  if (record == nullptr || selection < 0) return;
  const WORD value = static_cast<WORD>(Combo(page, IDC_PAPER_BIN, CB_GETITEMDATA, static_cast<WPARAM>(selection)));
  size_t at = kBinChoices;
  // The item data holds just the bin value, so the record is searched again for the table index
  // that leads to the string id.
  for (int n = 0; n < 19 && Within(record, at, 6); ++n, at += 6) {
    if (OptWord(record, at) != value) continue;
    const WORD tableIndex = OptWord(record, at + 2);
    const WORD id = tableIndex < sizeof kBins / sizeof kBins[0] ? kBins[tableIndex].stringId : 0;
    WORD code = 0;
    // Codes run from 1 for IDS_DL_BIN_FIRST to 16 for the fifteenth id after it. The stacker gets
    // code 2, and an id outside both cases gives 0.
    if (id >= IDS_DL_BIN_FIRST && id <= IDS_DL_BIN_FIRST + 15) code = static_cast<WORD>(id - IDS_DL_BIN_FIRST + 1);
    if (id == IDS_DL_BIN_STACKER) code = 2;
    SetHighlight(context, true, code);
    return;
  }
}

UINT PaperPictureId(WORD paper, bool portrait) {
  struct Picture {
    WORD paper;
    WORD portrait;
    WORD landscape;
  };
  constexpr Picture kPictures[] = {{1, 5205, 5204},  {5, 5207, 5206},  {7, 5201, 5200},  {9, 5191, 5190},
                                   {11, 5193, 5192}, {13, 5197, 5196}, {19, 5217, 5216}, {20, 5211, 5210},
                                   {27, 5227, 5226}, {28, 5223, 5222}, {34, 5219, 5218}, {37, 5215, 5214}};
  // Size 9 gives 5191 in portrait and 5190 in landscape; a size outside the table, such as 8, gets
  // the general picture for its orientation.
  for (const Picture& p : kPictures)
    if (p.paper == paper) return portrait ? p.portrait : p.landscape;
  return portrait ? IDB_DL_PAPER_OTHER_P : IDB_DL_PAPER_OTHER_L;
}
