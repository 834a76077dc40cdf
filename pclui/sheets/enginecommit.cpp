// The commits of the common UI engine's sheets, done as the dialog DLL's
// last applied page does them, the test whether anything changed since the
// last apply, and the default face of a new watermark.
#include <cstring>

#include "common/procaddr.h"
#include "common/spoolaccess.h"
#include "pclui/interface/optrec.h"
#include "pclui/model/devmode/devmode.h"
#include "pclui/sheets/callback.h"
#include "pclui/request/routines2.h"
#include "pclui/sheets/sheets.h"

namespace {

typedef DWORD(WINAPI* PFNCALLBACKACCESS)(PCLUIDATA*, WORD, LPVOID, LPWORD);

constexpr WCHAR kDsKey[] = u"DsDriver";

// The current records become the applied ones and the sheet commits, through
// CallBackAccess bound by name as the pages bind it; the watermark edits of
// the engine's requests are stored with the commit.
void CopyAndCommit(PCLUIDATA* context) {
  (void)CommitWatermarkEdits(context);
  if (context->optRecs != nullptr && context->appliedOptRecs != nullptr)
    std::memcpy(context->appliedOptRecs, context->optRecs, context->optRecsSize);
  std::memcpy(context->appliedConfig, context->installedConfig, sizeof context->appliedConfig);
  auto commit = GetProcAs<PFNCALLBACKACCESS>(context->pclUiModule, "CallBackAccess");
  if (commit != nullptr) (void)commit(context, CBA_APPLY, nullptr, nullptr);
}

WORD RecordWord(const BYTE* record, size_t at) {
  WORD value = 0;
  std::memcpy(&value, record + at, sizeof value);
  return value;
}

DWORD RecordDword(const BYTE* record, size_t at) {
  DWORD value = 0;
  std::memcpy(&value, record + at, sizeof value);
  return value;
}

WORD SlotValue(OPTRECHEAD* const* slots, WORD type) {
  const auto* record = reinterpret_cast<const BYTE*>(slots[type]);
  return record != nullptr ? RecordWord(record, kOptValue) : 0;
}

void PublishFlag(PCLUIDATA* context, LPCWSTR name, bool on) {
  const BYTE value[4] = {static_cast<BYTE>(on ? 1 : 0), 0, 0, 0};
  (void)SetPrinterDataExW(context->printer, kDsKey, name, REG_BINARY, value, sizeof value);
}

// Types whose value word counts as a setting of the person's.
constexpr bool ValueCounts(WORD type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 10: case 11: case 12: case 13: case 14:
    case 15: case 16: case 17: case 19: case 20: case 23: case 24: case 26: case 53: case 57: case 58:
    case 60: case 63: case 66: case 67: case 68: case 71: case 72: case 77: case 78: case 79: case 82:
    case 85: case 86: case 87: case 88: case 90: case 91: case 95: case 98: case 100: case 101: case 104:
    case 105: case 106: case 108: case 112: case 113:
      return true;
    default:
      return (type >= 30 && type <= 50) || (type >= 114 && type <= 124);
  }
}

constexpr size_t kNameText = 6, kNameSize = 64, kNameSwitch = 134;
constexpr size_t kCharSetFirst = 8, kCharSetSecond = 16;
constexpr size_t kInstalledByte = 10;

bool NameDiffers(const BYTE* a, const BYTE* b) {
  char left[kNameSize + 1] = {};
  char right[kNameSize + 1] = {};
  std::memcpy(left, a + kNameText, kNameSize);
  std::memcpy(right, b + kNameText, kNameSize);
  return a[kNameSwitch] != b[kNameSwitch] || lstrcmpiA(left, right) != 0;
}

// The per-tray media values, pairwise by position while both blocks name a
// medium.
bool MediaDiffers(const BYTE* a, const BYTE* b) {
  for (int k = 0; k < kMediaBlockMax; ++k) {
    const size_t at = kMediaBlocks + kMediaBlockSize * k;
    if (RecordWord(a, at) == 0 || RecordWord(b, at) == 0) return false;
    if (RecordWord(a, at + 2) != RecordWord(b, at + 2)) return true;
  }
  return false;
}

// The watermark placement: every value the person can set counts, the
// angle at 20 by itself too (else a change of it alone would not be saved).
bool PlacementDiffers(const BYTE* a, const BYTE* b) {
  return RecordWord(a, 10) != RecordWord(b, 10) || RecordWord(a, 14) != RecordWord(b, 14) ||
         RecordDword(a, 20) != RecordDword(b, 20) || RecordDword(a, 28) != RecordDword(b, 28);
}

bool RecordDiffers(WORD type, const BYTE* a, const BYTE* b) {
  if (ValueCounts(type)) return RecordWord(a, kOptValue) != RecordWord(b, kOptValue);
  switch (type) {
    case 51:
    case 52: return a[kInstalledByte] != b[kInstalledByte];
    case 59:
      return RecordDword(a, kCharSetFirst) != RecordDword(b, kCharSetFirst) ||
             RecordDword(a, kCharSetSecond) != RecordDword(b, kCharSetSecond);
    case 27:
    case 28: return NameDiffers(a, b);
    case 62: return PlacementDiffers(a, b);
    case 29: return MediaDiffers(a, b);
    default: return false;
  }
}

}  // namespace

void CommitEngineSettings(PCLUIDATA* context) {
  ++context->documentApplies;
  CopyAndCommit(context);
  context->documentApplies = 0;
}

void ApplyEngineSettings(PCLUIDATA* context) {
  ++context->deviceApplies;
  const WORD oldFinishing = SlotValue(context->appliedSlots, 82);
  const WORD oldDuplex = SlotValue(context->appliedSlots, 23);
  const WORD oldMemory = SlotValue(context->appliedSlots, 20);
  const WORD finishing = SlotValue(context->slots, 82);
  const WORD duplex = SlotValue(context->slots, 23);
  const WORD memory = SlotValue(context->slots, 20);
  const WORD modelWord = SlotValue(context->slots, 81);
  CopyAndCommit(context);
  context->deviceApplies = 0;
  if (finishing != oldFinishing)
    PublishFlag(context, u"printStaplingSupported", (modelWord & 0x10) != 0 && (finishing & (0xB0 | 0x3800)) != 0);
  if (memory != oldMemory) {
    const DWORD kilobytes = static_cast<DWORD>(memory) << 10;
    (void)SetPrinterDataExW(context->printer, kDsKey, u"printMemory", REG_DWORD,
                            reinterpret_cast<const BYTE*>(&kilobytes), sizeof kilobytes);
  }
  if (duplex != oldDuplex) PublishFlag(context, u"printDuplexSupported", duplex != 0);
  // The directory entry is asked for again only when what it publishes
  // changed, once for the apply.
  if (finishing == oldFinishing && memory == oldMemory && duplex == oldDuplex) return;
  PRINTER_INFO_7W publish{};
  publish.pszObjectGUID = nullptr;
  publish.dwAction = DSPRINT_UPDATE;
  (void)TvrSetPrinter(context->printer, 7, reinterpret_cast<LPBYTE>(&publish), 0);
}

WORD AreSettingsChanged(const PCLUIDATA* context) {
  for (WORD type = 1; type <= kOptTypeCount; ++type) {
    const auto* current = reinterpret_cast<const BYTE*>(context->slots[type]);
    const auto* applied = reinterpret_cast<const BYTE*>(context->appliedSlots[type]);
    if (current == nullptr || applied == nullptr) continue;
    if (RecordDiffers(type, current, applied)) return 1;
  }
  if (HaveWatermarkEdits(context)) return 1;
  return std::memcmp(context->installedConfig, context->appliedConfig, sizeof context->installedConfig) != 0 ? 1 : 0;
}

WORD GetDefaultWatermarkFont(const PCLUIDATA*, LPWSTR face) {
  // The faces in their code pages' own bytes.
  static constexpr char kGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
  static constexpr char kSimSun[] = "\xCB\xCE\xCC\xE5";
  static constexpr char kBatangChe[] = "\xB9\xD9\xC5\xC1\xC3\xBC";
  static constexpr char kMingLiU[] = "\x50\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9";
  const UINT codePage = GetDBCSAnsiCodePage();
  const char* name = nullptr;
  DWORD flags = MB_COMPOSITE;
  switch (codePage) {
    case 932: name = kGothic; flags = MB_PRECOMPOSED; break;
    case 936: name = kSimSun; break;
    case 949: name = kBatangChe; break;
    case 950: name = kMingLiU; break;
    default: break;
  }
  if (name == nullptr || MultiByteToWideChar(CP_ACP, flags, name, -1, face, 256) <= 0) lstrcpyW(face, u"Arial");
  return 1;
}
