// The printer's graphics state kept in the PDEV: the raster operation (HP-GL/2
// MC, PCL 5 ESC*l#O, PCL XL SetROP), the HP-GL/2 context word, the PCL 5
// palette cache of 21 slots in 11 kinds, and the PCL XL caches.
#include "pclrender/ddi/pdev/gstate.h"

#include <cstdio>
#include <cstring>

#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxl.h"
#include "pclrender/device/pclxlout.h"

namespace {

// The HP-GL/2 states of wHpglState.
constexpr SHORT kHpglUnused = 0;
constexpr SHORT kHpglToInit = -1;
constexpr SHORT kHpglInside = 1;
constexpr SHORT kHpglInPcl = 2;

// A cache value no selection ever has: the next selection sends.
constexpr DWORD kUnknown = 0xFFFFFFFF;
constexpr WORD kUnknownRop = 0xFFFF;
constexpr WORD kRopCopyPen = 240;
constexpr WORD kXlRopDefault = 0xFC;
constexpr ULONG kRopSource = 204;

// Palette slot marks.
constexpr BYTE kMarkFree = 0;
constexpr BYTE kMarkDefined = 1;
constexpr BYTE kMarkSelected = 2;
constexpr WORD kSlotCounts[kColourCaches] = {6, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1};

constexpr char kHpglInitHead[] = "INSP1IP0,0,1016,1016SC0,";
constexpr char kHpglInitTail[] = "IR0,100PU0,0TR0PP1PW0LA1,4,2,1";

// Configure Image Data blocks: ESC*v6W and its six bytes.
constexpr BYTE kCidTwo[6] = {0x00, 0x01, 0x01, 0x08, 0x08, 0x08};
constexpr BYTE kCidSixteen[6] = {0x00, 0x01, 0x04, 0x08, 0x08, 0x08};
constexpr BYTE kCidIndexed[6] = {0x00, 0x01, 0x08, 0x08, 0x08, 0x08};
constexpr BYTE kCidHostVariant5[6] = {0xFF, 0x03, 0x00, 0x02, 0x00, 0x00};
constexpr BYTE kCidHostVariant79[6] = {0xFF, 0x03, 0x00, 0x04, 0x00, 0x00};
constexpr BYTE kCidDirect[6] = {0x00, 0x03, 0x00, 0x08, 0x08, 0x08};

SHORT HpglState(const PDEV* pdev) { return static_cast<SHORT>(pdev->wHpglState); }
void SetHpglState(PDEV* pdev, SHORT state) { pdev->wHpglState = static_cast<WORD>(state); }

void SendOwedSemicolon(PDEV* pdev, PCLOUT* out) {
  if (pdev->hpgl.fOwedSemicolon == 0) return;
  OutPutText(out, ";");
  pdev->hpgl.fOwedSemicolon = 0;
}

// Enters HP-GL/2 with the initialisation string of the resolution: the
// scaling makes one user unit one device pixel, y growing downwards, at any
// resolution the model offers.
void SendHpglInit(PCLOUT* out, WORD dpi) {
  if (dpi == 0) return;
  char text[sizeof kHpglInitHead + sizeof kHpglInitTail + 16];
  const int length = std::snprintf(text, sizeof text, "%s%d,0,-%d%s", kHpglInitHead, dpi, dpi, kHpglInitTail);
  if (length <= 0) return;
  PclCmd(out, '%', 0, 1, 'B');
  OutPutBytes(out, text, static_cast<size_t>(length));
}

void InitialiseHpgl(PDEV* pdev, PCLOUT* out) {
  pdev->hpgl = HPGLSTATE{};
  PclCmd(out, '*', 'p', 0, 'P');
  SendHpglInit(out, pdev->wResolution);
  PclCmd(out, '%', 0, 0, 'A');
  PclCmd(out, '*', 'p', 1, 'P');
  PclCmd(out, '%', 0, 1, 'B');
  OutPutText(out, kHpglComment);
  pdev->hpgl.dwJoin = 2;
  pdev->hpgl.dwCap = 0;
  pdev->hpgl.wRop = kRopCopyPen;
  SetHpglState(pdev, kHpglInside);
}

// The first palette id of each kind: slots are numbered across the kinds.
int FirstSlot(int kind) {
  int first = 0;
  for (int i = 0; i < kind; ++i) first += kSlotCounts[i];
  return first;
}

const BYTE* CidBlock(const PDEV* pdev, int kind, ULONG count) {
  if (kind == PALETTE_HostRaster) {
    if (pdev->wColourVariant == 5) return kCidHostVariant5;
    if (pdev->wColourVariant == 7 || pdev->wColourVariant == 9) return kCidHostVariant79;
    return kCidDirect;
  }
  if (count == 0 || kind == PALETTE_DirectRgb) return kCidDirect;
  if (count <= 2) return kCidTwo;
  if (count <= 16) return kCidSixteen;
  return kCidIndexed;
}

void SendCid(PCLOUT* out, const BYTE* block) {
  PclCmd(out, '*', 'v', 6, 'W');
  OutPutBytes(out, block, 6);
}

void SendKindTreatment(PDEV* pdev, PCLOUT* out, int kind) {
  if ((pdev->colorCaps & MODEL_COLOR_COLOR) == 0) return;
  if (kind <= PALETTE_Hatch || kind == PALETTE_HpglColour || kind == PALETTE_HostRaster) {
    SendColorTreatment1(pdev, out);
  } else if (kind <= PALETTE_TwoColourImage) {
    SendColorTreatment2(pdev, out);
  } else {
    SendColorTreatment3(pdev, out);
  }
}

void DemoteSelected(PDEV* pdev) {
  for (BYTE& mark : pdev->abPaletteMarks) {
    if (mark == kMarkSelected) mark = kMarkDefined;
  }
}

// The slot just used becomes the youngest of its kind; the others age.
void TouchSlot(PDEV* pdev, int kind, int id) {
  const int first = FirstSlot(kind);
  for (int i = first; i < first + kSlotCounts[kind]; ++i) {
    if (i == id) {
      pdev->abPaletteAges[i] = 0;
    } else if (pdev->abPaletteAges[i] < 0xFF) {
      ++pdev->abPaletteAges[i];
    }
  }
}

// Colours a slot of `kind` keeps, at most.
ULONG SlotCapacity(const PDEV* pdev, int kind) { return pdev->aCaches[kind].cbSlot / 4u; }
ULONG* SlotColours(PDEV* pdev, int kind, int slot) {
  const COLOURCACHE& cache = pdev->aCaches[kind];
  return reinterpret_cast<ULONG*>(cache.pbSlots + static_cast<size_t>(slot) * cache.cbSlot);
}

// The defined slot of `kind` whose kept colours equal the request, or -1. A
// slot holds its whole list or matches nothing: a request longer than a slot
// keeps never hits, nor does a slot defined from such a request.
int FindSlot(PDEV* pdev, int kind, const ULONG* colours, ULONG count) {
  const int first = FirstSlot(kind);
  if (count > SlotCapacity(pdev, kind)) return -1;
  for (int s = 0; s < kSlotCounts[kind]; ++s) {
    if (pdev->abPaletteMarks[first + s] == kMarkFree) continue;
    if ((pdev->aCaches[kind].wUnkept & (1u << s)) != 0) continue;
    if (count == 0 || std::memcmp(SlotColours(pdev, kind, s), colours, count * 4) == 0) return s;
  }
  return -1;
}

// The first slot never defined, else the oldest.
int ChooseSlot(const PDEV* pdev, int kind) {
  const int first = FirstSlot(kind);
  int oldest = 0;
  for (int s = 0; s < kSlotCounts[kind]; ++s) {
    if (pdev->abPaletteMarks[first + s] == kMarkFree) return s;
    if (pdev->abPaletteAges[first + s] > pdev->abPaletteAges[first + oldest]) oldest = s;
  }
  return oldest;
}

BOOL IsBlackAndWhite(const ULONG* colours, ULONG count) {
  if (count != 2) return FALSE;
  const ULONG a = colours[0] & 0xFFFFFF;
  const ULONG b = colours[1] & 0xFFFFFF;
  return (a == 0 && b == 0xFFFFFF) || (a == 0xFFFFFF && b == 0);
}

void SendPaletteEntries(PCLOUT* out, const ULONG* colours, ULONG count) {
  for (ULONG i = 0; i < count; ++i) {
    const PCLPARAM entry[] = {{static_cast<LONG>(colours[i] & 0xFF), 'a', FALSE},
                              {static_cast<LONG>((colours[i] >> 8) & 0xFF), 'b', FALSE},
                              {static_cast<LONG>((colours[i] >> 16) & 0xFF), 'c', FALSE},
                              {static_cast<LONG>(i), 'I', FALSE}};
    PclCmdGroup(out, '*', 'v', entry);
  }
}

// Defines `slot` of `kind` with the request (a miss): select or create the
// palette id, configure it, treat it and send its entries.
void DefineSlot(PDEV* pdev, PCLOUT* out, int kind, int slot, const ULONG* colours, ULONG count, ULONG rop3) {
  const int id = FirstSlot(kind) + slot;
  const BOOL fresh = pdev->abPaletteMarks[id] == kMarkFree;
  const BOOL blackWhite = rop3 == kRopSource && IsBlackAndWhite(colours, count);
  if (fresh) {
    const PCLPARAM create[] = {{id, 'i', FALSE}, {6, 'c', FALSE}, {id, 'S', FALSE}};
    PclCmdGroup(out, '&', 'p', create);
  } else {
    PclCmd(out, '&', 'p', id, 'S');
  }
  // A pattern palette slot is reused for palettes of 2 to 64 colours, so its
  // pixel encoding is configured again when it is redefined.
  if (blackWhite) {
    PclCmd(out, '*', 'r', 1, 'U');
  } else if (fresh || kind == PALETTE_PatternBrush) {
    SendCid(out, CidBlock(pdev, kind, count));
  }
  SendKindTreatment(pdev, out, kind);
  if (count >= 1 && count <= 256 && !blackWhite) SendPaletteEntries(out, colours, count);
  const WORD bit = static_cast<WORD>(1u << slot);
  if (count > SlotCapacity(pdev, kind)) {
    pdev->aCaches[kind].wUnkept |= bit;
  } else {
    pdev->aCaches[kind].wUnkept &= static_cast<WORD>(~bit);
    if (count != 0) {
      ULONG* stored = SlotColours(pdev, kind, slot);
      std::memset(stored, 0, SlotCapacity(pdev, kind) * 4);
      std::memcpy(stored, colours, count * 4);
    }
  }
  pdev->abPaletteMarks[id] = kMarkSelected;
  TouchSlot(pdev, kind, id);
}

// Gamma text of a treatment byte: its tens digit, a point, its units digit.
void SendGamma(PCLOUT* out, BYTE gamma) {
  char text[8];
  std::snprintf(text, sizeof text, "%d.%d", gamma / 10, gamma % 10);
  const PCLTEXTPARAM value[] = {{text, 'I'}};
  PclCmdText(out, '*', 't', value);
}

// One colour plane's treatment: gamma, lightness, saturation and render algorithm.
void SendTreatment(PDEV* pdev, PCLOUT* out, const COLORPLANE& plane) {
  EnterHpgl(pdev, out, FALSE);
  SendGamma(out, plane.adjust[0]);
  const BYTE lightness[] = {6, 0, plane.adjust[1]};
  const BYTE saturation[] = {6, 1, plane.adjust[2]};
  PclCmd(out, '*', 'o', 3, 'W');
  OutPutBytes(out, lightness, sizeof lightness);
  PclCmd(out, '*', 'o', 3, 'W');
  OutPutBytes(out, saturation, sizeof saturation);
  static constexpr int kRender[] = {7, 13, 0};
  if (plane.mode < 3) PclCmd(out, '*', 't', kRender[plane.mode], 'J');
}

}  // namespace

ULONG MixToRop3(ULONG mix) {
  if (mix == 0 || mix > 16) return 0;
  return 0x50 * ((mix - 1) / 4) + 5 * ((mix - 1) % 4);
}

void SelectRop3(PDEV* pdev, PCLOUT* out, BOOL isRop3, ULONG value) {
  const WORD rop = static_cast<WORD>(isRop3 ? (value & 0xFF) : MixToRop3(value & 0xFF));
  if (pdev->bPdl == kPdlHpgl) {
    if (rop == pdev->hpgl.wRop) return;
    FlushSpoolBuffer(out);
    char text[16];
    const int length = std::snprintf(text, sizeof text, "MC1,%d", rop);
    if (length > 0) OutPutBytes(out, text, static_cast<size_t>(length));
    pdev->hpgl.wRop = rop;
  } else if (pdev->bPdl == kPdlPclXl) {
    if (rop == pdev->xl.wRop) return;
    FlushSpoolBuffer(out);
    XlUByteAttr(out, XLATTR_ROP3, static_cast<BYTE>(rop));
    XlOperator(out, XLOP_SetROP);
    pdev->xl.wRop = rop;
  }
}

void SelectPclRop(PDEV* pdev, PCLOUT* out, ULONG rop3) {
  const WORD rop = static_cast<WORD>(rop3 & 0xFF);
  if (rop == pdev->hpgl.wRop) return;
  FlushSpoolBuffer(out);
  PclCmd(out, '*', 'l', rop, 'O');
  pdev->hpgl.wRop = rop;
}

int EnterHpgl(PDEV* pdev, PCLOUT* out, BOOL enter) {
  const SHORT state = HpglState(pdev);
  if (!enter) {
    if (state != kHpglInside) return 0;
    SendOwedSemicolon(pdev, out);
    PclCmd(out, '%', 0, 0, 'A');
    SetHpglState(pdev, kHpglInPcl);
    return 0;
  }
  if (state == kHpglInPcl) {
    if (pdev->pcl5.wTransparency == 1) {
      PclCmd(out, '*', 'v', 0, 'O');
      pdev->pcl5.wTransparency = 0;
    }
    PclCmd(out, '%', 0, 1, 'B');
    SetHpglState(pdev, kHpglInside);
    return 0;
  }
  if (state != kHpglToInit) return 0;
  InitialiseHpgl(pdev, out);
  return 1;
}

void ExitHpgl(PDEV* pdev, PCLOUT* out, BOOL endOfPage) {
  const SHORT state = HpglState(pdev);
  if (state == kHpglUnused) return;
  if (state == kHpglInside) SendOwedSemicolon(pdev, out);
  if (endOfPage) {
    PclCmd(out, '%', 0, 0, 'A');
    SetHpglState(pdev, kHpglToInit);
    return;
  }
  if (state != kHpglInside) return;
  SelectRop3(pdev, out, TRUE, kRopCopyPen);
  PclCmd(out, '%', 0, 0, 'A');
  SetHpglState(pdev, kHpglInPcl);
}

void SelectPalette(PDEV* pdev, PCLOUT* out, int kind, const ULONG* colours, ULONG count, BOOL leaveHpgl,
                   BOOL stayInPcl, ULONG rop3) {
  if (pdev->pColourBlock == nullptr || kind < 0 || kind >= kColourCaches || (colours == nullptr && count != 0)) {
    if (leaveHpgl && stayInPcl) EnterHpgl(pdev, out, FALSE);
    return;
  }
  const BOOL wasInHpgl = HpglState(pdev) == kHpglInside;
  const int hit = FindSlot(pdev, kind, colours, count);
  const int id = FirstSlot(kind) + (hit >= 0 ? hit : 0);
  if (hit >= 0 && pdev->abPaletteMarks[id] == kMarkSelected) {
    TouchSlot(pdev, kind, id);
    if (leaveHpgl && stayInPcl) EnterHpgl(pdev, out, FALSE);
    return;
  }
  if (leaveHpgl) EnterHpgl(pdev, out, FALSE);
  DemoteSelected(pdev);
  if (hit >= 0) {
    PclCmd(out, '&', 'p', id, 'S');
    pdev->abPaletteMarks[id] = kMarkSelected;
    TouchSlot(pdev, kind, id);
  } else {
    DefineSlot(pdev, out, kind, ChooseSlot(pdev, kind), colours, count, rop3);
  }
  // Only a context that was left is entered again.
  if (leaveHpgl && !stayInPcl && wasInHpgl) EnterHpgl(pdev, out, TRUE);
}

void SendColorTreatment1(PDEV* pdev, PCLOUT* out) { SendTreatment(pdev, out, pdev->colorPlane2); }
void SendColorTreatment2(PDEV* pdev, PCLOUT* out) { SendTreatment(pdev, out, pdev->colorPlane3); }
void SendColorTreatment3(PDEV* pdev, PCLOUT* out) { SendTreatment(pdev, out, pdev->colorPlane1); }

void AdvancePaletteMarks(PDEV* pdev) { DemoteSelected(pdev); }

void ClearFillPaletteMarks(PDEV* pdev) {
  const int first = FirstSlot(PALETTE_SolidFill);
  for (int i = first; i < first + kSlotCounts[PALETTE_SolidFill]; ++i) pdev->abPaletteMarks[i] = kMarkFree;
}

void RunFlushResets(void* pdev) {
  auto* device = static_cast<PDEV*>(pdev);
  if (device == nullptr) return;
  AdvancePaletteMarks(device);
  ClearFillPaletteMarks(device);
}

void ClearPaletteCache(PDEV* pdev) {
  if (pdev->pColourBlock != nullptr) std::memset(pdev->pColourBlock, 0, kColourCacheBytes);
  std::memset(pdev->abPaletteMarks, 0, sizeof pdev->abPaletteMarks);
  std::memset(pdev->abPaletteAges, 0, sizeof pdev->abPaletteAges);
  for (COLOURCACHE& cache : pdev->aCaches) cache.wUnkept = 0;
}

void ResetXlGraphicsState(PDEV* pdev) {
  pdev->xl.dwPenSource = kUnknown;
  pdev->xl.dwBrushSource = kUnknown;
  pdev->xl.wRop = kXlRopDefault;
  pdev->xl.bColorSpace = 0;
  pdev->xl.wPaletteCount = 0;
  pdev->xl.dwJoin = 2;
  pdev->xl.dwCap = 2;
  // A new page starts with the printer's default clip, pen, fill mode,
  // transparencies and dashes, so the next drawing sends its own again.
  pdev->xl.dwPenWidth = kUnknown;
  pdev->xl.wDash = 0;
  pdev->xl.fClipSet = 0;
  pdev->xl.bClipKind = 0;
  pdev->xl.dwClipId = 0;
  pdev->xl.wFillMode = kUnknownRop;
  pdev->xl.dwPatternTx = kUnknown;
  pdev->xl.dwSourceTx = kUnknown;
  pdev->xl.eMiterLimit = 0;
  pdev->xl.cDash = 0;
}

void RestoreGraphicsStateAfterOverlay(PDEV* pdev, PCLOUT*) {
  if (pdev->bPdl == kPdlPclXl) {
    ResetXlGraphicsState(pdev);
    return;
  }
  pdev->hpgl.wRop = kUnknownRop;
  pdev->pcl5.dwPattern = kUnknown;
  DemoteSelected(pdev);
}

void ForgetForegroundColor(PDEV* pdev) { pdev->hpgl.fForegroundSet = 0; }
