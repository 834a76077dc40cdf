// Page set-up commands of the page header: PCL 5 paper size, orientation,
// registration, media names, source, output bin and duplex; the PCL XL
// BeginPage with its media attributes; and the page overlays.
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pclrender/ddi/page/docpage.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxl.h"
#include "pclrender/device/pclxlout.h"
#include "win/ddi_eng.h"

namespace {

constexpr WORD kFinNoCentre = 0x0200;     // finishCaps bit 9: offsets are not halved
constexpr WORD kFinHandDuplex = 0x1800;   // finishCaps bits 11-12
constexpr WORD kFinRealPapers = 0x8000;   // finishCaps bit 15
constexpr BYTE kSourceCustom = 0x10;      // bit 4 of the page format's last flag byte
constexpr SHORT kTrayEntryMedia = 7;      // tray entry word of the entries that name media
constexpr BYTE kTrayCodes = 11;
constexpr BYTE kTypeLabels = 5;

struct IdMap {
  SHORT key;
  BYTE value;
};
// Keys are the paper ids of usedPaperId, and values are what MediaSize sends. A paper without an
// entry goes out as CustomMediaSize, so adding a row here also changes the answer of
// HasXlMediaSize.
constexpr std::array<IdMap, 18> kXlMediaSize{{{1, 0},    {5, 1},    {9, 2},   {7, 3},   {3, 4},   {8, 5},
                                              {258, 254}, {19, 255}, {20, 6},  {37, 7},  {28, 8},  {27, 9},
                                              {12, 10},  {13, 11},  {34, 12}, {11, 16}, {14, 17}, {6, 19}}};
// Values for ESC&l#A. An id without an entry, such as 1, gets the default 2 in SelectPaperSize,
// which then replaces it with 101 or 227 for a few special ids.
constexpr std::array<IdMap, 16> kPclPaperCode{{{3, 6},   {5, 3},   {6, 15},  {7, 1},    {8, 27},  {9, 26},
                                               {11, 13}, {12, 46}, {13, 12}, {14, 4},   {19, 89}, {20, 81},
                                               {27, 90}, {28, 91}, {34, 100}, {37, 80}}};
// Indexed by paper type, in step with kXlMediaTypes below. The order matters in both: the
// static_assert compares the lengths, not which entries belong together.
constexpr const char* kMediaNames[] = {"",           "Plain",         "Bond",          "Transparency",
                                       "Card Stock", "Labels",        "Letterhead",    "Preprinted",
                                       "Color",      "Envelope",      "Custom Type 1", "Custom Type 2",
                                       "Custom Type 3", "Custom Type 4", "Custom Type 5", "Custom Type 6",
                                       "Glossy",     "Vinyl Label"};
// Type 0 has a real entry here, so PCL XL sends MediaType 0 for it, while SendMediaName sends
// nothing for type 0.
constexpr BYTE kXlMediaTypes[] = {0, 255, 250, 254, 252, 253, 251, 249, 248, 247, 246, 245, 244, 243, 242, 241, 240, 239};
static_assert(std::size(kMediaNames) == std::size(kXlMediaTypes));

int Lookup(const IdMap* table, size_t count, SHORT key, int otherwise) {
  for (size_t i = 0; i < count; ++i) {
    if (table[i].key == key) return table[i].value;
  }
  return otherwise;
}

BOOL IsEnvelope(SHORT id) { return id == 19 || id == 20 || id == 27 || id == 28 || id == 34 || id == 37; }
// A resolution that is not above zero counts as 1, which keeps the divisions by it from dividing
// by zero.
LONG Dpi(const PDEV* pdev) { return pdev->wResolution > 0 ? pdev->wResolution : 1; }
BOOL DuplexAllowed(const PDEV* pdev) { return (pdev->pfPage.flags & 1) != 0 && pdev->bDuplex != 1; }
// Takes both a model with one of the two capability bits and the job's own flag. When it holds,
// the duplex functions below send the manual side codes and leave bDuplex alone.
BOOL ManualDuplex(const PDEV* pdev) {
  return (pdev->finishCaps & kFinHandDuplex) != 0 && (pdev->dwManualDuplex & kManualDuplexOn) != 0;
}

// TRUE for a tray entry that names the media of its tray: entry word 7 and
// a tray code below 11.
BOOL IsMediaTray(const PDEV* pdev, int i) {
  return pdev->trayIds[i] == kTrayEntryMedia && pdev->trayMedia[i] < kTrayCodes;
}

// The paper type of an associated form (formPaperType), 0 when there is none.
BYTE FormPaperType(const PDEV* pdev) {
  if (!IsFormPaper(pdev->pfPage.paperId) || pdev->pDevmode == nullptr) return 0;
  return pdev->pDevmode->formPaperType;
}

// The number for ESC&l#H. Source 7 depends on the model: 7 with MODEL_FINISH_NOTRAYTYPES set, else
// 0. Sources not listed give 1.
WORD PclSourceCode(const PDEV* pdev) {
  switch (pdev->wDefaultSource) {
    case 7: return (pdev->finishCaps & MODEL_FINISH_NOTRAYTYPES) != 0 ? 7 : 0;
    case 2: return 4;
    case 3: return 5;
    case 4: return 2;
    case 5: return 6;
    case 6: return 3;
    case 14: return 8;
    case 256: return 62;
    case 257: return 20;
    case 258: return 21;
    default: return 1;
  }
}

// The MediaSource value, a numbering unrelated to the PCL 5 one: source 2 is 5 here and 4 there.
// Source 5 needs bit 4 of installedSources; without it the page falls back to 2, the value shared
// by sources 4 and 6.
BYTE XlSourceCode(const PDEV* pdev) {
  switch (pdev->wDefaultSource) {
    case 2: return 5;
    case 3: return 253;
    case 4:
    case 6: return 2;
    case 5: return (pdev->installedSources & 0x10) != 0 ? 6 : 2;
    case 7: return 1;
    case 14: return 3;
    case 257: return 254;
    case 258: return 255;
    default: return 4;
  }
}

// The "OutputRedirect" printer data value; 0 when absent or not 32 bits.
DWORD ReadOutputRedirect(const PDEV* pdev) {
  // A writable array, because EngGetPrinterData takes the value name through a non-const pointer.
  WCHAR name[] = u"OutputRedirect";
  DWORD type = 0;
  DWORD value = 0;
  DWORD needed = 0;
  const DWORD rc = EngGetPrinterData(pdev->hPrinter, name, &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                                     &needed);
  return rc == ERROR_SUCCESS && needed == sizeof value ? value : 0;
}

// The manual-duplex side wanted (bits 3-4 of the flags) when it differs from
// the side last sent (bits 1-2), which then takes it; -1 when unchanged.
int TakeManualDuplexSide(PDEV* pdev) {
  const DWORD want = (pdev->dwManualDuplex >> kManualDuplexWantShift) & 3;
  const DWORD sent = (pdev->dwManualDuplex >> kManualDuplexSentShift) & 3;
  if (want == sent) return -1;
  // Taking the side changes the flags, so a second call for the same page gives -1 and sends
  // nothing. Example: flags 0x11 (on, wanted 2, sent 0) become 0x15 and the result is 2; the
  // wanted bits stay as they are.
  pdev->dwManualDuplex = (pdev->dwManualDuplex & ~(3u << kManualDuplexSentShift)) | (want << kManualDuplexSentShift);
  return static_cast<int>(want);
}

void SendPcl5Duplex(PDEV* pdev, PCLOUT* out) {
  if (ManualDuplex(pdev)) {
    const int side = TakeManualDuplexSide(pdev);
    // Side 0 sends 0, side 1 (front) 100 and the remaining values 101.
    if (side >= 0) PclCmd(out, '&', 'l', side == 0 ? 0 : side == 1 ? 100 : 101, 'S');
    return;
  }
  const BOOL changed = (pdev->bChange2 & kChange2Duplex) != 0;
  if (DuplexAllowed(pdev)) {
    // Sent on page 1 and after a change, not on every page, since the printer keeps the PCL 5
    // duplex setting from page to page. bDuplex 3 sends 2, the other duplex mode 1.
    if (pdev->wPageCount == 1 || changed) PclCmd(out, '&', 'l', pdev->bDuplex == 3 ? 2 : 1, 'S');
    return;
  }
  // A job that changes to simplex between pages tells the printer so.
  if (pdev->wPageCount != 1 && changed) PclCmd(out, '&', 'l', 0, 'S');
  // Storing simplex makes later tests of bDuplex agree with what is printed: IsBackSide then
  // answers FALSE even when the back-side change bit is set.
  pdev->bDuplex = 1;
}

// The registration offsets of a custom paper in device pixels: the printable
// origin less where the printer puts it by itself (centred unless finishCaps
// bit 9), mirrored on the back side across the binding edge.
void RegistrationOffsets(const PDEV* pdev, LONG* x, LONG* y) {
  const PAGEFORMAT& pf = pdev->pfPage;
  const BOOL centre = (pdev->finishCaps & kFinNoCentre) == 0;
  // Example: paper 5100 wide, printable width 4900 and left margin 120 give a base of 100 and an x
  // of 20. With finishCaps bit 9 set the base is 0 and x is the full 120.
  const LONG baseX = centre ? (pf.usedPaperWidth - pf.usedPrintableWidth) / 2 : 0;
  const LONG baseY = centre ? (pf.usedPaperLength - pf.usedPrintableLength) / 2 : 0;
  *x = pf.usedLeftMargin - baseX;
  *y = pf.usedTopMargin - baseY;
  // Packs the case into bits: 0-1 orientation code, 2 back side, 3 bDuplex 2, 4 bDuplex 3. Bit 0
  // of the orientation code is set for orientations 2 and -2, which is what the upright test
  // reads.
  const int index = PageOrientationCode(pdev) | (IsBackSide(pdev) ? 4 : 0) |
                    (pdev->bDuplex == 2 ? 8 : pdev->bDuplex == 3 ? 16 : 0);
  // Front sides keep their offsets, and so does a bDuplex value other than 2 and 3.
  if ((index & 4) == 0 || (index & 24) == 0) return;
  const BOOL upright = (index & 1) == 0;
  const BOOL longEdge = (index & 8) != 0;
  // Turning the sheet flips one axis. An upright page with bDuplex 2 negates x, so the 20 above
  // becomes -20; with bDuplex 3 it negates y. For orientations 2 and -2 the axes change places.
  if (longEdge == upright) {
    *x = -*x;
  } else {
    *y = -*y;
  }
}

void SendXlDuplex(PDEV* pdev, PCLOUT* out) {
  if (ManualDuplex(pdev)) {
    const int side = TakeManualDuplexSide(pdev);
    if (side == 0) XlUByteAttr(out, XLATTR_SimplexPageMode, 0);
    if (side > 0) XlUByteAttr(out, XLATTR_DuplexPageMode, side == 1 ? 0xFE : 0xFF);
    return;
  }
  // Every BeginPage states its duplex mode: a page without one is simplex.
  if (DuplexAllowed(pdev)) {
    XlUByteAttr(out, XLATTR_DuplexPageMode, pdev->bDuplex == 3 ? 1 : 0);
  } else {
    pdev->bDuplex = 1;
    XlUByteAttr(out, XLATTR_SimplexPageMode, 0);
  }
}

// The PCL XL media type of the page: an associated form's type, else the
// first tray entry that names media; -1 when none does.
int XlMediaType(const PDEV* pdev) {
  // An associated form decides alone: if its type is outside the table the answer is -1 and the
  // trays are not searched. Without a DEVMODE the form's type is unknown, so the trays are used.
  if (IsFormPaper(pdev->pfPage.paperId) && pdev->pDevmode != nullptr) {
    const BYTE type = FormPaperType(pdev);
    return type < std::size(kXlMediaTypes) ? kXlMediaTypes[type] : -1;
  }
  for (int i = 0; i < kPdevTrays; ++i) {
    const BYTE type = pdev->trayMediaAttr[i];
    // The first usable tray wins, because a page has one MediaType; PCL 5 instead names the media
    // of each such tray. A tray whose type is outside the table is passed over.
    if (IsMediaTray(pdev, i) && type < std::size(kXlMediaTypes)) return kXlMediaTypes[type];
  }
  return -1;
}

void SendXlMediaSize(PDEV* pdev, PCLOUT* out) {
  const PAGEFORMAT& pf = pdev->pfPage;
  const int size = Lookup(kXlMediaSize.data(), kXlMediaSize.size(), pf.usedPaperId, -1);
  if (size >= 0) {
    XlUByteAttr(out, XLATTR_MediaSize, static_cast<BYTE>(size));
    return;
  }
  // The custom size is given in inches for the unrotated sheet, so the sides are swapped for
  // orientations 2 and -2. Example: 6600 by 4800 pixels at 600 dpi is 11 by 8 and goes out as 8 by
  // 11.
  const BOOL upright = pf.usedOrientation == 1 || pf.usedOrientation == -1;
  const float dpi = static_cast<float>(Dpi(pdev));
  float x = pf.usedPaperWidth / dpi;
  float y = pf.usedPaperLength / dpi;
  if (!upright) std::swap(x, y);
  XlReal32XYAttr(out, XLATTR_CustomMediaSize, &x, &y);
  XlUByteAttr(out, XLATTR_CustomMediaSizeUnits, 0);
}

// PushGS, ExecStream of the named stream, PopGS, at the printable origin.
// FALSE when the name is empty (nothing sent).
BOOL SendXlStream(PDEV* pdev, PCLOUT* out, const char* name, size_t size) {
  // The name may fill its whole array with no terminating zero, so the search stops at `size` and
  // the full array then counts as the name.
  const void* end = std::memchr(name, 0, size);
  const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - name) : size;
  if (length == 0) return FALSE;
  // Both origin moves stand outside the PushGS and PopGS pair. PopGS returns to the state saved
  // after the first move, so the second one is needed to undo it.
  ShiftXlPageOrigin(pdev, out, TRUE);
  XlOperator(out, XLOP_PushGS);
  XlUByteArrayAttr(out, XLATTR_StreamName, reinterpret_cast<const BYTE*>(name), static_cast<DWORD>(length));
  XlOperator(out, XLOP_ExecStream);
  XlOperator(out, XLOP_PopGS);
  ShiftXlPageOrigin(pdev, out, FALSE);
  return TRUE;
}

// The macro call of an overlay; FALSE for id 0 (nothing sent).
BOOL SendPclMacro(PCLOUT* out, WORD id) {
  if (id == 0) return FALSE;
  // The id comes first because the macro control command acts on the current macro id; value 3
  // calls that macro.
  PclCmd(out, '&', 'f', id, 'Y');
  PclCmd(out, '&', 'f', 3, 'X');
  return TRUE;
}

}  // namespace

BOOL IsHoldJob(const PDEV* pdev) { return (pdev->colorCaps & 0x2400) != 0 && pdev->holdType != 0; }
BOOL IsBackSide(const PDEV* pdev) { return (pdev->bChange & kChangeBackSide) != 0 && pdev->bDuplex != 1; }
BOOL IsFormPaper(SHORT paper) { return paper >= 640 && paper <= 671; }
BOOL HasXlMediaSize(SHORT paper) { return Lookup(kXlMediaSize.data(), kXlMediaSize.size(), paper, -1) >= 0; }

BYTE PageOrientationCode(const PDEV* pdev) {
  switch (pdev->pfPage.usedOrientation) {
    case -2: return 3;
    case -1: return 2;
    case 2: return 1;
    default: return 0;
  }
}

BOOL IsCustomPaper(const PDEV* pdev, BOOL any257) {
  const PAGEFORMAT& pf = pdev->pfPage;
  const SHORT id = pf.usedPaperId;
  const BOOL real = (pdev->finishCaps & kFinRealPapers) != 0;
  // Three cases. Ids from 512 need flag bit 12 and a model without finishCaps bit 15; ids 259 to
  // 262 need that same bit set; id 257 depends on the language unless the caller passes any257.
  return (id >= 512 && ((pf.flags >> 8) & kSourceCustom) != 0 && !real) ||
         (id == 257 && (any257 || pdev->bPdl == kPdlColorRaster)) || (id >= 259 && id <= 262 && real);
}

BYTE SelectPaperSize(PDEV* pdev, PCLOUT* out) {
  const PAGEFORMAT& pf = pdev->pfPage;
  const SHORT id = pf.usedPaperId;
  const LONG dpi = Dpi(pdev);
  if (IsCustomPaper(pdev, FALSE)) {
    // Pixels to decipoints, rounded to nearest: 5099 pixels at 600 dpi give 6119, where plain
    // division would give 6118. The size goes out before the ESC&l#A that selects the paper.
    const PCLPARAM size[] = {{(pf.usedPaperWidth * 720 + dpi / 2) / dpi, 'g', FALSE},
                             {(pf.usedPaperLength * 720 + dpi / 2) / dpi, 'F', FALSE}};
    PclCmdGroup(out, '&', 'f', size);
  }
  int code = Lookup(kPclPaperCode.data(), kPclPaperCode.size(), id, 2);
  if (id == 257 || (id >= 259 && id <= 262) || id == 768) code = 101;
  if (id == 258) code = 227;
  PclCmd(out, '&', 'l', code, 'A');
  return IsEnvelope(id) ? 1 : 0;
}

void SendOrientationCmd(PDEV* pdev, PCLOUT* out) {
  const LONG dpi = Dpi(pdev);
  // The line spacing in 48ths of an inch per pixel, its fraction written as
  // the digits of 4800 / dpi (two at least).
  char orientation[16], spacing[32], top[16], length[16];
  std::snprintf(orientation, sizeof orientation, "%d", PageOrientationCode(pdev));
  // Examples: 600 dpi gives 4800 / 600 = 8, below 10, so a zero is put in front and "0.08" is
  // sent; 300 dpi gives "0.16".
  std::snprintf(spacing, sizeof spacing, 4800 / dpi < 10 ? "%ld.0%ld" : "%ld.%ld", static_cast<long>(48 / dpi),
                static_cast<long>(4800 / dpi));
  std::snprintf(top, sizeof top, "%d", pdev->pfPage.usedTopMargin);
  std::snprintf(length, sizeof length, "%d", pdev->pfPage.usedPrintableLength);
  // The order counts. A change of orientation resets the margins and line spacing, so it leads.
  // Top margin and text length are counted in lines, and only after the spacing is one pixel per
  // line can the pixel values be sent as they are. The capital F ends the combined command.
  const PCLTEXTPARAM values[] = {{orientation, 'o'}, {spacing, 'c'}, {top, 'e'}, {length, 'F'}};
  PclCmdText(out, '&', 'l', values);
}

void SendRegistrationCmd(PDEV* pdev, PCLOUT* out) {
  if (!IsCustomPaper(pdev, TRUE)) return;
  LONG x = 0, y = 0;
  RegistrationOffsets(pdev, &x, &y);
  const LONG dpi = Dpi(pdev);
  // Offsets can be negative, and the division drops the fraction towards zero: -20 pixels at 600
  // dpi give -24 decipoints.
  const PCLPARAM offsets[] = {{x * 720 / dpi, 'u', FALSE}, {y * 720 / dpi, 'Z', FALSE}};
  PclCmdGroup(out, '&', 'l', offsets);
  if (pdev->bDuplex != 1) PclCmd(out, '&', 'a', IsBackSide(pdev) ? 2 : 1, 'G');
}

// The offsets go out in device pixels, with no decipoint step as in PCL 5. The paper is not tested
// here, so the caller decides which pages are shifted.
void SetXlPageOriginForPaper(PDEV* pdev, PCLOUT* out) {
  if ((pdev->finishCaps & kFinNoCentre) != 0) return;
  LONG x = 0, y = 0;
  RegistrationOffsets(pdev, &x, &y);
  XlSInt16XYAttr(out, XLATTR_PageOrigin, static_cast<SHORT>(x), static_cast<SHORT>(y));
  XlOperator(out, XLOP_SetPageOrigin);
}

void SendMediaName(PCLOUT* out, BYTE type, BOOL* labels) {
  if (type == 0 || type >= std::size(kMediaNames)) return;
  // The flag is set and not cleared, so it gathers over several calls; the caller has to start it
  // at FALSE.
  if (type == kTypeLabels) *labels = TRUE;
  // Alphanumeric id "d" (media type) and the name: ESC&n#W then # bytes.
  const char* name = kMediaNames[type];
  // The count includes the leading "d": "Plain" is sent as ESC&n6WdPlain. A wrong count would make
  // the printer swallow following bytes or print part of the name.
  PclCmd(out, '&', 'n', static_cast<LONG>(std::strlen(name)) + 1, 'W');
  OutPutText(out, "d");
  OutPutText(out, name);
}

void SendPcl5PageSetup(PDEV* pdev, PCLOUT* out) {
  // A back side shares the sheet of its front, so paper, source, bin and duplex are not sent
  // again. Registration is, because its offsets may be mirrored on this side.
  if (IsBackSide(pdev) && (pdev->bChange & kChangeSetup) == 0) {
    SendOrientationCmd(pdev, out);
    SendRegistrationCmd(pdev, out);
    return;
  }
  const DWORD redirect = ReadOutputRedirect(pdev);
  const BOOL sourceChanged = (pdev->bChange & kChangeSource) != 0;
  // The envelope result is not needed, as the output bin step below tests the paper itself.
  if ((pdev->bChange & kChangePaper) != 0) (void)SelectPaperSize(pdev, out);
  if ((pdev->bChange & kChangeOrientation) != 0) SendOrientationCmd(pdev, out);
  SendRegistrationCmd(pdev, out);
  BOOL labels = FALSE;
  for (int i = 0; i < kPdevTrays; ++i) {
    if (!IsMediaTray(pdev, i)) continue;
    const BYTE type = pdev->trayMediaAttr[i];
    if (sourceChanged) {
      SendMediaName(out, type, &labels);
    } else if (type == kTypeLabels) {
      // Even when no media name is sent, labels in a tray must be noted, because they decide the
      // output bin below.
      labels = TRUE;
    }
  }
  if (sourceChanged) PclCmd(out, '&', 'l', PclSourceCode(pdev), 'H');
  if (IsFormPaper(pdev->pfPage.paperId)) {
    const BYTE type = FormPaperType(pdev);
    // The form's own type follows the tray names and the source command, and is also sent when
    // just the paper changed.
    if (sourceChanged || (pdev->bChange & kChangePaper) != 0) {
      SendMediaName(out, type, &labels);
    } else if (type == kTypeLabels) {
      labels = TRUE;
    }
  }
  if (redirect != 0) {
    const BYTE bin = pdev->outputBin;
    // Labels and envelopes go to 1 whatever bin was chosen. Otherwise 0 and 1 are sent unchanged
    // and higher bins move up by one, so bin 2 is sent as 3.
    const LONG value = labels || IsEnvelope(pdev->pfPage.usedPaperId) ? 1 : bin > 1 ? bin + 1 : bin;
    PclCmd(out, '&', 'l', value, 'G');
  }
  SendPcl5Duplex(pdev, out);
}

void SendXlBeginPage(PDEV* pdev, PCLOUT* out) {
  // In PCL XL attributes come before their operator, so everything up to XLOP_BeginPage belongs to
  // that one operator, and a new page attribute has to be added above it.
  XlUByteAttr(out, XLATTR_Orientation, PageOrientationCode(pdev));
  SendXlMediaSize(pdev, out);
  const int type = XlMediaType(pdev);
  if (type >= 0) XlUByteAttr(out, XLATTR_MediaType, static_cast<BYTE>(type));
  XlUByteAttr(out, XLATTR_MediaSource, XlSourceCode(pdev));
  SendXlDuplex(pdev, out);
  // The copy count of a hold job is stated once, on page 1, and left out for a single copy.
  if (IsHoldJob(pdev) && pdev->wCopies > 1 && pdev->wPageCount == 1) {
    XlUInt16Attr(out, XLATTR_HoldCopies, pdev->wCopies);
  }
  XlOperator(out, XLOP_BeginPage);
  pdev->fXlPageOpen = 1;
  // The colour space and clip mode are set after BeginPage because they are graphics state of the
  // open page, which starts from defaults each time.
  if (pdev->fColour == 0) {
    XlUByteAttr(out, XLATTR_ColorSpace, 1);
    XlOperator(out, XLOP_SetColorSpace);
  }
  XlUByteAttr(out, XLATTR_ClipMode, 1);
  XlOperator(out, XLOP_SetClipMode);
}

// Calls come in pairs, TRUE then FALSE. SetPageOrigin moves relative to the current origin, so
// margins of 100 and 80 send -100, -80 and later 100, 80, which cancel out. The margins must not
// change in between.
void ShiftXlPageOrigin(PDEV* pdev, PCLOUT* out, BOOL enter) {
  const SHORT x = pdev->pfPage.usedLeftMargin;
  const SHORT y = pdev->pfPage.usedTopMargin;
  if (enter) {
    ResetXlGraphicsState(pdev);
    XlSInt16XYAttr(out, XLATTR_PageOrigin, static_cast<SHORT>(-x), static_cast<SHORT>(-y));
  } else {
    XlSInt16XYAttr(out, XLATTR_PageOrigin, x, y);
  }
  XlOperator(out, XLOP_SetPageOrigin);
}

void CallPclOverlay(PDEV* pdev, PCLOUT* out, BYTE layer) {
  if (pdev->pageLayout == 1 || pdev->macroOverlay != layer) return;
  const WORD page = pdev->wPageCount;
  BOOL sent = FALSE;
  if (pdev->bPdl == kPdlPclXl) {
    // PCL XL has two names: page 1 uses the first, later odd pages use it too when overlayOption
    // is set, and the rest use the second.
    const BOOL first = page == 1 || ((page & 1) != 0 && pdev->overlayOption != 0);
    sent = first ? SendXlStream(pdev, out, pdev->overlayName1, sizeof pdev->overlayName1)
                 : SendXlStream(pdev, out, pdev->overlayName2, sizeof pdev->overlayName2);
  } else {
    // PCL 5 has three ids, so pages 1, 2, 3 and 4 use entries 0, 2, 1 and 2.
    sent = SendPclMacro(out, pdev->overlayMacroIds[page == 1 ? 0 : (page & 1) != 0 ? 1 : 2]);
  }
  // An overlay can leave other settings behind in the printer, so the state is restored, but not
  // when an empty name or id 0 meant nothing was sent.
  if (sent) RestoreGraphicsStateAfterOverlay(pdev, out);
}

void CallXlOverlay(PDEV* pdev, PCLOUT* out, BYTE layer, SHORT paper) {
  if (pdev->pageLayout == 1 || !IsFormPaper(paper)) return;
  const BOOL back = IsBackSide(pdev);
  // Front and back have their own layer bytes, so one side's overlay can go out at page start and
  // the other's at page end. The side of the sheet chooses here, not the page number as in
  // CallPclOverlay.
  if (pdev->formOverlayOptions[back ? 1 : 0] != layer) return;
  BOOL sent = FALSE;
  if (pdev->bPdl == kPdlPclXl) {
    sent = back ? SendXlStream(pdev, out, pdev->formOverlayName2, sizeof pdev->formOverlayName2)
                : SendXlStream(pdev, out, pdev->formOverlayName1, sizeof pdev->formOverlayName1);
  } else {
    sent = SendPclMacro(out, back ? pdev->formOverlayId2 : pdev->formOverlayId1);
  }
  if (sent) RestoreGraphicsStateAfterOverlay(pdev, out);
}
