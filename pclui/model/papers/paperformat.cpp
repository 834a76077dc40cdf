// GetPaperFormat and the paper-table lookups: a paper, its orientation, side
// and resolution become a PAGEFORMAT through the model's paper table and
// geometry records, the user-paper and custom-form lists, the printable
// forms of the forms database and the custom size of the DEVMODE.
#include "pclui/model/papers/paperformat.h"

#include <array>

#include "pclui/model/tables/modeldb.h"
#include "pclui/model/papers/paperforms.h"
#include "pclui/model/papers/paperlists.h"
#include "res_ids.h"

namespace {

// The capability bit and name id of each standard paper that has one.
struct PaperBit {
  WORD paperId;
  DWORD capBit;
  UINT nameId;
};
constexpr PaperBit kPaperBits[] = {
    {1, 0x1, 1000},        {5, 0x2, 1001},        {13, 0x4, 1002},       {9, 0x8, 1003},
    {7, 0x10, 1004},       {11, 0x20, 1005},      {37, 0x40, 1006},      {19, 0x80, 1007},
    {20, 0x100, 1008},     {27, 0x200, 1009},     {28, 0x400, 1010},     {34, 0x800, 1011},
    {0, 0x1000, 1012},     {8, 0x2000, 1013},     {12, 0x4000, 1015},    {258, 0x8000, 1014},
    {14, 0x10000, 1017},   {6, 0x20000, 1018},    {257, 0x40000, 1016},  {259, 0x80000, 1019},
    {260, 0x100000, 1020}, {261, 0x200000, 1021}, {262, 0x400000, 1022}, {3, 0x800000, 1023},
};
// The capability bit of each standard paper id below 263 (0 where none),
// looked up directly: every paper enumeration asks it of each standard id.
constexpr std::array<DWORD, 263> kCapBitById = [] {
  std::array<DWORD, 263> bits{};
  for (const PaperBit& p : kPaperBits)
    if (p.paperId != 0 && bits[p.paperId] == 0) bits[p.paperId] = p.capBit;
  return bits;
}();
static_assert(kCapBitById[1] == 0x1 && kCapBitById[262] == 0x400000 && kCapBitById[0] == 0);
// The name id of any other bit.
constexpr UINT kOtherPaperNameId = 6104;
// Envelope paper ids, for the back-side rule of MODEL_PAPER_ENVELOPE_BACK.
constexpr int kEnvelopeFirst = 19, kEnvelopeLast = 38;

// The paper in 1/1200 inch while it is being worked out.
struct Work {
  PAPERGEOMETRY geo{};
  SHORT usedId = 0;
  SHORT code = 0;
};

SHORT Short(long value) { return static_cast<SHORT>(value); }
SHORT To720(long value) { return Short((value * 720 + 600) / 1200); }

// The logical area of a user paper or printable form: from the user-defined
// entry's geometry when the table has one, else the printable area.
void SetUserLogicalArea(WORD table, int variant, Work* work) {
  const PAPERTABLEENTRY* entry = FindPaperEntry(table, kPaperCapUser);
  const PAPERGEOMETRY* user = entry != nullptr ? PaperGeometryAt(entry->geometry[variant]) : nullptr;
  PAPERGEOMETRY& g = work->geo;
  if (user != nullptr) {
    g.logicalLeft = user->logicalLeft;
    g.logicalTop = user->logicalTop;
    g.logicalWidth = Short(g.paperWidth - 2 * g.logicalLeft);
    g.logicalLength = Short(g.paperLength - 2 * g.logicalTop);
  } else {
    g.logicalLeft = g.leftMargin;
    g.logicalTop = g.topMargin;
    g.logicalWidth = g.printableWidth;
    g.logicalLength = g.printableLength;
  }
}

// A user paper of the printer's list (the first place a paper id is looked up).
bool UserPaperFormat(LPCSTR printerName, WORD id, WORD table, int variant, Work* work) {
  if (printerName == nullptr) return false;
  USERPAPERREC paper{};
  if (!GetUserPaper(printerName, id, &paper)) return false;
  const bool landscape = (variant & 1) != 0;
  PAPERGEOMETRY& g = work->geo;
  g.paperWidth = Short(landscape ? paper.length : paper.width);
  g.paperLength = Short(landscape ? paper.width : paper.length);
  const BYTE* areas = paper.margins;
  const size_t set = variant * 8;
  g.printableWidth = Short(static_cast<SHORT>(ReadLe16(areas, sizeof paper.margins, set)));
  g.printableLength = Short(static_cast<SHORT>(ReadLe16(areas, sizeof paper.margins, set + 2)));
  g.leftMargin = Short(static_cast<SHORT>(ReadLe16(areas, sizeof paper.margins, set + 4)));
  g.topMargin = Short(static_cast<SHORT>(ReadLe16(areas, sizeof paper.margins, set + 6)));
  g.printableWidth720 = To720(g.printableWidth);
  g.printableLength720 = To720(g.printableLength);
  g.flags = Short(paper.flags | kPageFormatUserFlag);
  SetUserLogicalArea(table, variant, work);
  work->usedId = Short(id);
  return true;
}

// A printable form of the forms database.
bool PrintableFormFormat(HANDLE printer, DEVMODEW* devmode, WORD id, WORD table, int variant, Work* work) {
  PRINTABLEFORM form{};
  if (!GetPrintableForm(printer, devmode, id, table, &form)) return false;
  const bool landscape = (variant & 1) != 0;
  PAPERGEOMETRY& g = work->geo;
  g.paperWidth = Short(landscape ? form.length : form.width);
  g.paperLength = Short(landscape ? form.width : form.length);
  g.printableWidth = form.areas[variant][0];
  g.printableLength = form.areas[variant][1];
  g.leftMargin = form.areas[variant][2];
  g.topMargin = form.areas[variant][3];
  g.printableWidth720 = To720(g.printableWidth);
  g.printableLength720 = To720(g.printableLength);
  const PAPERTABLEENTRY* entry = FindPaperEntry(table, kPaperCapUser);
  const PAPERGEOMETRY* user = entry != nullptr ? PaperGeometryAt(entry->geometry[variant]) : nullptr;
  g.flags = Short((user != nullptr ? user->flags : 0) | kPageFormatUserFlag);
  SetUserLogicalArea(table, variant, work);
  work->usedId = Short(kPaperTemplate);
  return true;
}

// A paper of the model's table, with the envelope back-side rule.
bool StandardFormat(const PCLMODELREC& model, WORD id, bool landscape, bool back, Work* work) {
  DWORD bit = PaperIdToCapBit(id);
  if (bit == 0) bit = kPaperCapLetter;
  const PAPERTABLEENTRY* entry = FindPaperEntry(model.paperTable, bit);
  if (entry == nullptr) return false;
  int variant = (back ? 2 : 0) + (landscape ? 1 : 0);
  if ((model.paperCaps & MODEL_PAPER_ENVELOPE_BACK) != 0 && !landscape && id >= kEnvelopeFirst &&
      id <= kEnvelopeLast) {
    variant = back ? 0 : 2;
    work->code = back ? 1 : -1;
  }
  const PAPERGEOMETRY* geo = PaperGeometryAt(entry->geometry[variant]);
  if (geo == nullptr) return false;
  work->geo = *geo;
  work->usedId = Short(id);
  return true;
}

// The custom size from dmPaperWidth and dmPaperLength (tenths of a
// millimetre). A size that does not fit the record's words keeps the template.
void ApplyCustomSize(const DEVMODEW* devmode, bool landscape, Work* work) {
  if (devmode->dmPaperWidth <= 0 || devmode->dmPaperLength <= 0) return;
  const long width = MulDiv(devmode->dmPaperWidth, 1200, 254);
  const long length = MulDiv(devmode->dmPaperLength, 1200, 254);
  if (width > 0x7FFF || length > 0x7FFF) return;
  PAPERGEOMETRY& g = work->geo;
  g.paperWidth = Short(landscape ? length : width);
  g.paperLength = Short(landscape ? width : length);
  g.printableWidth = Short(g.paperWidth > 2 * g.leftMargin ? g.paperWidth - 2 * g.leftMargin : 0);
  g.printableLength = Short(g.paperLength > 2 * g.topMargin ? g.paperLength - 2 * g.topMargin : 0);
  g.printableWidth720 = To720(g.printableWidth);
  g.printableLength720 = To720(g.printableLength);
  g.logicalWidth = Short(g.paperWidth > 2 * g.logicalLeft ? g.paperWidth - 2 * g.logicalLeft : 0);
  g.logicalLength = Short(g.paperLength > 2 * g.logicalTop ? g.paperLength - 2 * g.logicalTop : 0);
}

// Device units (each length taken as an unsigned word) into both halves.
void StoreScaled(const Work& work, int scale, PAGEFORMAT* out) {
  auto scaled = [scale](SHORT v) { return Short(static_cast<WORD>(v) / scale); };
  const PAPERGEOMETRY& g = work.geo;
  out->usedPaperId = work.usedId;
  out->usedOrientation = work.code;
  out->orientation = work.code;
  out->paperWidth = out->usedPaperWidth = scaled(g.paperWidth);
  out->paperLength = out->usedPaperLength = scaled(g.paperLength);
  out->printableWidth = out->usedPrintableWidth = scaled(g.printableWidth);
  out->printableLength = out->usedPrintableLength = scaled(g.printableLength);
  out->leftMargin = out->usedLeftMargin = scaled(g.leftMargin);
  out->topMargin = out->usedTopMargin = scaled(g.topMargin);
  out->logicalLeft = out->usedLogicalLeft = scaled(g.logicalLeft);
  out->logicalTop = out->usedLogicalTop = scaled(g.logicalTop);
  out->logicalWidth = out->usedLogicalWidth = scaled(g.logicalWidth);
  out->logicalLength = out->usedLogicalLength = scaled(g.logicalLength);
  out->printableWidth720 = g.printableWidth720;
  out->printableLength720 = g.printableLength720;
  out->flags = g.flags;
}

// The paper of custom form `id`, or Letter when the form is not found.
WORD AssocFormPaper(LPCSTR printerName, WORD id) {
  ASSOCFORMREC form{};
  if (printerName == nullptr || !GetAssocForm(printerName, id, &form)) return 1;
  return form.paper;
}

}  // namespace

DWORD PaperIdToCapBit(WORD paperId) {
  if (paperId >= kPaperUserFirst) return kPaperCapUser;
  return paperId < kCapBitById.size() ? kCapBitById[paperId] : 0;
}

UINT PaperCapBitToNameId(DWORD capBit) {
  for (const PaperBit& p : kPaperBits)
    if (p.capBit == capBit) return p.nameId;
  return kOtherPaperNameId;
}

DWORD GetPaperCapMask(WORD index) {
  if (index >= kPaperTableCount) return 0;
  DWORD mask = 0;
  const PAPERTABLE& table = kPaperTables[index];
  for (int i = 0; i < table.count; ++i) mask |= table.entries[i].capMask;
  return mask;
}

const PAPERTABLEENTRY* FindPaperEntry(WORD index, DWORD capBit) {
  if (index >= kPaperTableCount || capBit == 0) return nullptr;
  const PAPERTABLE& table = kPaperTables[index];
  for (int i = 0; i < table.count; ++i)
    if ((table.entries[i].capMask & capBit) != 0) return &table.entries[i];
  return nullptr;
}

const PAPERGEOMETRY* PaperGeometryAt(WORD index) {
  return index < kPaperGeometryCount ? &kPaperGeometry[index] : nullptr;
}

int GetCustomSizeLimits(HMODULE module, WORD limitIndex, DWORD out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  BYTE limits[8] = {};
  if (LoadDeviceResource(module, RT_PCL_CUSTOMLIMITS, limitIndex + 1u, limits, sizeof limits) != sizeof limits)
    return 0;
  out[0] = ReadLe16(limits, sizeof limits, 2);  // minimum width
  out[1] = ReadLe16(limits, sizeof limits, 6);  // minimum length
  out[2] = ReadLe16(limits, sizeof limits, 0);  // maximum width
  out[3] = ReadLe16(limits, sizeof limits, 4);  // maximum length
  return 1;
}

TVR_EXPORT int WINAPI GetPaperFormat(LPCSTR printerName, HANDLE printer, PAGEFORMAT* format, DEVMODEW* devmode,
                                     int paperId, int orientation, int backSide, int resolution, int keepTemplate) {
  if (format == nullptr || !HasPclDevmodeSize(devmode) || resolution < 1 || resolution > 1200) {
    if (format != nullptr) format->paperId = Short(paperId);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  format->paperId = Short(paperId);
  const int scale = 1200 / resolution;
  const bool landscape = orientation == 2, back = backSide != 0;
  const int variant = (back ? 2 : 0) + (landscape ? 1 : 0);
  const PCLMODELREC model = DevmodeModelRecord(devmode);
  WORD id = static_cast<WORD>(paperId);
  if (id >= kPaperFormFirst && id <= kPaperFormLast) id = AssocFormPaper(printerName, id);
  Work work;
  work.code = Short((landscape ? 2 : 1) * (back ? -1 : 1));
  const bool found = (id >= kPaperUserFirst && id < kPaperPrintableFirst &&
                      UserPaperFormat(printerName, id, model.paperTable, variant, &work)) ||
                     (id >= kPaperPrintableFirst &&
                      PrintableFormFormat(printer, devmode, id, model.paperTable, variant, &work)) ||
                     StandardFormat(model, id, landscape, back, &work);
  if (!found) return 0;
  if (id == kPaperCustom && keepTemplate == 0) ApplyCustomSize(devmode, landscape, &work);
  PAGEFORMAT result{};
  result.paperId = Short(paperId);
  StoreScaled(work, scale, &result);
  *format = result;
  return 1;
}
