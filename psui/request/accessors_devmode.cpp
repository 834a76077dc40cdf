// The accessors of the settings kept in the working PSDEVMODE: numbers,
// flags, named choices, the layout mode, the bits of the option words, the
// output kind and print-and-hold, the accounting and hold names and the PIN.
#include <cstdio>

#include <iterator>

#include "psui/core/devmode.h"
#include "psui/core/dllinit.h"
#include "psui/core/ppd/ppdkeys.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/request/accessors.h"
#include "psui/request/request.h"

namespace {

// Gets and sets the print settings held in the working device mode inside UIDATA; setters change
// that copy in place. Named choices leave through PutName into a caller's buffer and come back
// through Same, while single-bit settings go through GetBit and SetBit on flags1 or flags2. Some
// settings live in two places, so their setters write both, as collate and duplex do with the
// PPD's option bytes. Booklet, poster and n-up share qdfLayout, which setMultiPageForQDF derives
// again after a change of page count or page order. Output kind, hold kind and keep-duplicates
// share the low ten bits of flags1, so choosing one can reset the others.
PSDEVMODE& Dm(UIDATA* ui) { return ui->devMode; }

// Folds a nonzero value to exactly 1. getCollate compares with 1, so a caller's -1 stored unfolded
// would read back as off.
LONG Flag(LONG value) { return value != 0 ? 1 : 0; }

// A null name matches nothing, so a setter with a fallback takes it: setPageLayout(null) stores
// Across and setBindingEdge(null) stores Right.
bool Same(LPCWSTR a, LPCWSTR b) { return a != nullptr && lstrcmpW(a, b) == 0; }

// No size is passed, so the caller's buffer must have room for UIACC_NAME_UNITS characters. A null
// buffer gives 0, which the named getters pass on as their own result.
LONG PutName(LPWSTR buffer, LPCWSTR name) {
  if (buffer == nullptr) return 0;
  UiCopyBounded(buffer, UIACC_NAME_UNITS, name);
  return 1;
}

// "_" followed by a number in decimal, then `tail`.
LONG PutNumberName(LPWSTR buffer, LONG number, LPCWSTR tail) {
  if (buffer == nullptr) return 0;
  WCHAR text[UIACC_NAME_UNITS];
  // Number 4 with the tail "up" gives "_4up".
  wsprintfW(text, u"_%d%s", static_cast<int>(number), tail);
  return PutName(buffer, text);
}

// The document option byte of a PPD group, or null when the PPD lacks it.
BYTE* DocumentByte(UIDATA* ui, UIGROUP* group) {
  // The array holds bytes, so sizeof is also its element count. A group whose classIndex lies past
  // it is treated like a missing one, and callers then skip the write.
  if (group == nullptr || group->classIndex >= sizeof(ui->devMode.docOptions)) return nullptr;
  return &ui->devMode.docOptions[group->classIndex];
}

// The device mode stores the position in this table, not the page count: 6 pages per sheet is
// stored as 4. Reordering or inserting entries would change the meaning of settings already
// stored.
constexpr WORD kPagesPerSheet[] = {1, 2, 3, 4, 6, 9, 12, 16};
constexpr WORD kLayoutBooklet = 3;
constexpr WORD kLayoutPoster = 4;

// Bits of word 224.
constexpr DWORD kHoldKindMask = 0x1E0;   // bits 5 to 8
// This is the same bit that setKeepDuplicates switches, so code that clears kOutputAndHold resets
// that setting too.
constexpr DWORD kKeepDuplicates = 0x200; // bit 9
constexpr DWORD kOutputKindMask = 0x1F;  // bits 0 to 4
constexpr DWORD kOutputFax = 16;
// The union of the three masks: 0x1F, 0x1E0 and 0x200 together make 0x3FF.
constexpr DWORD kOutputAndHold = 0x3FF;  // bits 0 to 9

// The shift is on an unsigned word, so bit 31 comes out as 1 and not as -1.
LONG GetBit(const DWORD& word, int bit) { return (word >> bit) & 1; }
// Returns 1 in both cases so that the one-line setters can return its result directly as their
// success value.
LONG SetBit(DWORD& word, int bit, LONG on) {
  if (on != 0) word |= 1u << bit;
  else word &= ~(1u << bit);
  return 1;
}

}  // namespace

// Numbers and flags.
LONG getCopies(UIDATA* ui) { return Dm(ui).dm.dmCopies; }
// The field is a SHORT, so the value is narrowed to 16 bits; limiting it to a sensible range is
// left to the caller.
LONG setCopies(UIDATA* ui, LONG v) { Dm(ui).dm.dmCopies = static_cast<SHORT>(v); return 1; }
LONG getScaling(UIDATA* ui) { return Dm(ui).dm.dmScale; }
LONG setScaling(UIDATA* ui, LONG v) { Dm(ui).dm.dmScale = static_cast<SHORT>(v); return 1; }
LONG getOrientation(UIDATA* ui) { return Dm(ui).dm.dmOrientation; }
LONG setOrientation(UIDATA* ui, LONG v) { Dm(ui).dm.dmOrientation = static_cast<SHORT>(v); return 1; }

// Exactly 1 counts as on; another nonzero value found in the field reads as off.
LONG getCollate(UIDATA* ui) { return Dm(ui).dm.dmCollate == 1 ? 1 : 0; }
LONG setCollate(UIDATA* ui, LONG v) {
  Dm(ui).dm.dmCollate = static_cast<SHORT>(Flag(v));
  // The PPD group's byte is an option index, and the same 0 or 1 serves as that index. If the PPD
  // has no collate group, the public field alone changes. ui->ppd must be set.
  if (BYTE* b = DocumentByte(ui, ui->ppd->predefined[UIGRP_COLLATE])) *b = static_cast<BYTE>(Flag(v));
  return 1;
}

// Values other than 2 and 3, including an unset 0, read as Simplex. The getter yields a name,
// while setDuplex takes the number.
LONG getDuplex(UIDATA* ui, LPWSTR buffer) {
  const SHORT d = Dm(ui).dm.dmDuplex;
  return PutName(buffer, d == 2 ? u"Longedge" : d == 3 ? u"Shortedge" : u"Simplex");
}
LONG setDuplex(UIDATA* ui, LONG v) {
  // Values outside 1 to 3 are refused before anything is written.
  if (v < 1 || v > 3) return 0;
  Dm(ui).dm.dmDuplex = static_cast<SHORT>(v);
  // dmDuplex counts from 1 but option indexes count from 0, so long edge, 2, selects option 1. The
  // byte is left alone when the PPD does not support duplex.
  if (PpdSupportDuplex(ui->ppd))
    if (BYTE* b = DocumentByte(ui, ui->ppd->predefined[UIGRP_DUPLEX])) *b = static_cast<BYTE>(v - 1);
  return 1;
}

LONG getPrintBW(UIDATA* ui) { return Dm(ui).printColor == 0 ? 1 : 0; }
// The private printColor has the opposite sense of this flag and is what getPrintBW reads. The
// public dmColor is written with it so that both fields agree.
LONG setPrintBW(UIDATA* ui, LONG v) {
  Dm(ui).printColor = v != 0 ? 0 : 1;
  Dm(ui).dm.dmColor = v != 0 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  return 1;
}

// Method 1 is the Windows value for no color management, so anything else counts as on.
LONG getColorMethod(UIDATA* ui) { return Dm(ui).dm.dmICMMethod != 1 ? 1 : 0; }
LONG setColorMethod(UIDATA* ui, LONG v) {
  // Switching on takes the method from the separate icmMethod field, because switching off
  // overwrites dmICMMethod with 1 and loses what was there.
  Dm(ui).dm.dmICMMethod = v != 0 ? Dm(ui).icmMethod : 1;
  return 1;
}
LONG getColorIntent(UIDATA* ui) { return static_cast<SHORT>(Dm(ui).dm.dmICMIntent & 0xFFFF); }
LONG setColorIntent(UIDATA* ui, LONG v) {
  // The value is cut to 16 bits and sign-extended before it fills the DWORD: -1 is stored as
  // 0xFFFFFFFF, and the getter turns its low half back into -1.
  Dm(ui).dm.dmICMIntent = static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(v)));
  return 1;
}

LONG getPrintBorder(UIDATA* ui) { return Dm(ui).nupBorders; }
LONG setPrintBorder(UIDATA* ui, LONG v) { Dm(ui).nupBorders = static_cast<BYTE>(v); return 1; }

LONG getPageLayout(UIDATA* ui, LPWSTR buffer) { return PutName(buffer, Dm(ui).nupOrder != 0 ? u"Down" : u"Across"); }
LONG setPageLayout(UIDATA* ui, LPCWSTR name) { Dm(ui).nupOrder = Same(name, u"Down") ? 1 : 0; return 1; }

LONG getMultiPage(UIDATA* ui, LPWSTR buffer) {
  const WORD i = Dm(ui).nupIndex;
  // An index past the table is shown as "_1up" and is not used to read beyond the array.
  return PutNumberName(buffer, i < std::size(kPagesPerSheet) ? kPagesPerSheet[i] : 1, u"up");
}
// Stores the table position of the page count, so 9 becomes index 5. A count that is not in the
// table, such as 5, returns 0 and changes nothing.
LONG setMultiPage(UIDATA* ui, LONG pages) {
  for (WORD i = 0; i < std::size(kPagesPerSheet); ++i)
    if (kPagesPerSheet[i] == pages) {
      Dm(ui).nupIndex = i;
      // The layout mode is derived from nupIndex, so this call has to follow the store.
      setMultiPageForQDF(ui);
      return 1;
    }
  return 0;
}

LONG getPrinterMultiPage(UIDATA* ui) { return Dm(ui).printerNup != 0 ? 1 : 0; }
LONG setPrinterMultiPage(UIDATA* ui, LONG v) {
  Dm(ui).printerNup = static_cast<BYTE>(v);
  // N-up by the printer and last-page-first exclude each other; whichever is switched on last
  // clears the other. The test uses the stored byte, after the value was narrowed to 8 bits.
  if (Dm(ui).printerNup != 0) Dm(ui).reverseOrder = 0;
  return 1;
}
LONG getLastPageFirst(UIDATA* ui) { return static_cast<LONG>(Dm(ui).reverseOrder); }
LONG setLastPageFirst(UIDATA* ui, LONG v) {
  Dm(ui).reverseOrder = static_cast<DWORD>(v);
  if (v != 0) Dm(ui).printerNup = 0;
  // Page order decides between layout modes 1 and 2 when several pages share a sheet, so the mode
  // is derived again.
  setMultiPageForQDF(ui);
  return 1;
}

LONG getBooklet(UIDATA* ui) { return Dm(ui).qdfLayout == kLayoutBooklet ? 1 : 0; }
// Switching on replaces whatever layout was set, poster included. Switching off resets the layout
// only if it is booklet, so setBooklet(0) leaves a poster layout standing.
LONG setBooklet(UIDATA* ui, LONG v) {
  if (v != 0) Dm(ui).qdfLayout = kLayoutBooklet;
  else if (Dm(ui).qdfLayout == kLayoutBooklet) Dm(ui).qdfLayout = 0;
  return 1;
}
LONG getPoster(UIDATA* ui) { return Dm(ui).qdfLayout == kLayoutPoster ? 1 : 0; }
// Follows the same rule as setBooklet: clearing poster does not disturb a booklet or n-up layout.
LONG setPoster(UIDATA* ui, LONG v) {
  if (v != 0) Dm(ui).qdfLayout = kLayoutPoster;
  else if (Dm(ui).qdfLayout == kLayoutPoster) Dm(ui).qdfLayout = 0;
  return 1;
}

LONG getSheetsPerBundle(UIDATA* ui, LPWSTR buffer) {
  const WORD n = Dm(ui).sheetsPerBundle;
  // A stored 0 is shown as a bundle of 16 sheets, while the field itself keeps the 0.
  return PutNumberName(buffer, n == 0 ? 16 : n, u"");
}
LONG setSheetsPerBundle(UIDATA* ui, LONG v) { Dm(ui).sheetsPerBundle = static_cast<WORD>(v); return 1; }
LONG getFoldMark(UIDATA* ui) { return Dm(ui).foldMarks != 0 ? 1 : 0; }
LONG setFoldMark(UIDATA* ui, LONG v) { Dm(ui).foldMarks = static_cast<DWORD>(v); return 1; }
LONG getBindingEdge(UIDATA* ui, LPWSTR buffer) { return PutName(buffer, Dm(ui).bindingEdge != 0 ? u"Right" : u"Left"); }
// Names other than "Left", including null, select the right edge.
LONG setBindingEdge(UIDATA* ui, LPCWSTR name) { Dm(ui).bindingEdge = Same(name, u"Left") ? 0 : 1; return 1; }
LONG getPosterSize(UIDATA* ui, LPWSTR buffer) {
  const WORD s = Dm(ui).posterSize;
  return PutName(buffer, s == 0 ? u"_2x2" : s == 1 ? u"_3x3" : u"_4x4");
}
LONG setPosterSize(UIDATA* ui, LPCWSTR name) {
  // Sizes are stored as 0, 1 and 2. A name that is neither of the first two falls through to 2,
  // which the getter shows as "_4x4".
  Dm(ui).posterSize = Same(name, u"_2x2") ? 0 : Same(name, u"_3x3") ? 1 : 2;
  return 1;
}
LONG getCropMark(UIDATA* ui) { return Dm(ui).cropMarks != 0 ? 1 : 0; }
LONG setCropMark(UIDATA* ui, LONG v) { Dm(ui).cropMarks = static_cast<DWORD>(v); return 1; }
LONG getOverlap(UIDATA* ui) { return Dm(ui).overlap; }
LONG setOverlap(UIDATA* ui, LONG v) { Dm(ui).overlap = static_cast<WORD>(v); return 1; }
LONG getFillRes(UIDATA* ui, LPWSTR buffer) { return PutName(buffer, Dm(ui).fillCoarse == 1 ? u"Coarse" : u"Fine"); }
LONG setFillRes(UIDATA* ui, LPCWSTR name) { Dm(ui).fillCoarse = Same(name, u"Coarse") ? 1 : 0; return 1; }

LONG getSubForms(UIDATA* ui, LPWSTR buffer) {
  // The order is the stored number: 3 reads as FitToNearestSize.
  static constexpr LPCWSTR kNames[] = {u"Error",           u"UsePrinterDefault", u"Prompt",
                                       u"FitToNearestSize", u"FitToLargerSize",   u"UseNearestSize",
                                       u"UseLargerSize",    u"IgnoreSizeUseTray"};
  if (buffer == nullptr) return 0;
  const WORD v = Dm(ui).formSubstitution;
  // A stored value of 8 or more leaves the buffer as it was, and the result is still 1.
  if (v < std::size(kNames)) PutName(buffer, kNames[v]);
  return 1;
}
LONG setSubForms(UIDATA* ui, LONG v) { Dm(ui).formSubstitution = static_cast<WORD>(v); return 1; }

LONG getHTFrequency(UIDATA* ui) { return GetCurrentFreq(&Dm(ui)); }
LONG setHTFrequency(UIDATA* ui, LONG v) { SetCurrentFreq(&Dm(ui), static_cast<SHORT>(v)); return 1; }
LONG getHTAngle(UIDATA* ui) { return GetCurrentAng(&Dm(ui)); }
LONG setHTAngle(UIDATA* ui, LONG v) { SetCurrentAng(&Dm(ui), static_cast<SHORT>(v)); return 1; }

LONG getFontDownloadFormat(UIDATA* ui, LPWSTR buffer) {
  const DWORD f = Dm(ui).downloadFormat;
  if (buffer == nullptr) return 0;
  // When several bits are set the lowest one decides, so a value of 3 reads as Bitmaps. With none
  // of the three set the result is 0 and the buffer is untouched.
  if (f & 1) return PutName(buffer, u"Bitmaps");
  if (f & 2) return PutName(buffer, u"Type1");
  if (f & 4) return PutName(buffer, u"Type42");
  return 0;
}
LONG setFontDownloadFormat(UIDATA* ui, LPCWSTR name) {
  const DWORD bits = Same(name, u"Bitmaps") ? 1 : Same(name, u"Type1") ? 2 : Same(name, u"Type42") ? 4 : 0;
  if (bits == 0) return 0;
  // The three format bits are replaced as a unit so that one remains, while the higher bits of the
  // word are kept.
  Dm(ui).downloadFormat = (Dm(ui).downloadFormat & ~7u) | bits;
  return 1;
}

namespace {

// Returns -1 for an unknown or null name. isCharSetEnabled turns that into 0, and setCharSetEnable
// ignores it but still returns 1.
int CharSetBit(LPCWSTR name) {
  // Bit numbers are listed explicitly because they are not consecutive: WL is bit 7, after WT at
  // bit 4.
  static constexpr struct {
    const char16_t* name;
    int bit;
  } kSets[] = {{u"W1", 0}, {u"WE", 1}, {u"WR", 2}, {u"WG", 3}, {u"WT", 4}, {u"WL", 7}};
  for (const auto& s : kSets)
    if (Same(name, s.name)) return s.bit;
  return -1;
}

}  // namespace

LONG isCharSetEnabled(UIDATA* ui, LPCWSTR name) {
  const int bit = CharSetBit(name);
  return bit < 0 ? 0 : GetBit(Dm(ui).charSets, bit);
}
LONG setCharSetEnable(UIDATA* ui, LPCWSTR name, LONG flag) {
  const int bit = CharSetBit(name);
  if (bit >= 0) SetBit(Dm(ui).charSets, bit, flag);
  return 1;
}

LONG getRGBText(UIDATA* ui) { return Dm(ui).rgbText; }
LONG setRGBText(UIDATA* ui, LONG v) { Dm(ui).rgbText = static_cast<SHORT>(v); return 1; }
LONG getRGBGraphics(UIDATA* ui) { return Dm(ui).rgbGraphics; }
LONG setRGBGraphics(UIDATA* ui, LONG v) { Dm(ui).rgbGraphics = static_cast<SHORT>(v); return 1; }
LONG getRGBImages(UIDATA* ui) { return Dm(ui).rgbImages; }
LONG setRGBImages(UIDATA* ui, LONG v) { Dm(ui).rgbImages = static_cast<SHORT>(v); return 1; }
LONG getCMYKCorr(UIDATA* ui) { return Dm(ui).cmykCorrection; }
LONG setCMYKCorr(UIDATA* ui, LONG v) { Dm(ui).cmykCorrection = static_cast<SHORT>(v); return 1; }
// The four balance entries are in the order cyan, magenta, yellow, black, and these accessors rely
// on those positions.
LONG getColorBalanceCyan(UIDATA* ui) { return Dm(ui).balance[0]; }
LONG setColorBalanceCyan(UIDATA* ui, LONG v) { Dm(ui).balance[0] = static_cast<SHORT>(v); return 1; }
LONG getColorBalanceMagenta(UIDATA* ui) { return Dm(ui).balance[1]; }
LONG setColorBalanceMagenta(UIDATA* ui, LONG v) { Dm(ui).balance[1] = static_cast<SHORT>(v); return 1; }
LONG getColorBalanceYellow(UIDATA* ui) { return Dm(ui).balance[2]; }
LONG setColorBalanceYellow(UIDATA* ui, LONG v) { Dm(ui).balance[2] = static_cast<SHORT>(v); return 1; }
LONG getColorBalanceBlack(UIDATA* ui) { return Dm(ui).balance[3]; }
LONG setColorBalanceBlack(UIDATA* ui, LONG v) { Dm(ui).balance[3] = static_cast<SHORT>(v); return 1; }
LONG getAcctMsg(UIDATA* ui) { return static_cast<LONG>(Dm(ui).noAccountMsg); }
LONG setAcctMsg(UIDATA* ui, LONG v) { Dm(ui).noAccountMsg = static_cast<DWORD>(v); return 1; }
LONG getJobMsg(UIDATA* ui) { return static_cast<LONG>(Dm(ui).noJobMsg); }
LONG setJobMsg(UIDATA* ui, LONG v) { Dm(ui).noJobMsg = static_cast<DWORD>(v); return 1; }
LONG getFaxMsg(UIDATA* ui) { return static_cast<LONG>(Dm(ui).noFaxMsg); }
LONG setFaxMsg(UIDATA* ui, LONG v) { Dm(ui).noFaxMsg = static_cast<DWORD>(v); return 1; }

namespace {

// Reads the low half as a signed number and ignores the high half, so both 0x0000FFEC and
// 0xFFFFFFEC give -20.
LONG Low16(DWORD v) { return static_cast<SHORT>(v & 0xFFFF); }
// The counterpart of Low16: -20 is stored as 0xFFFFFFEC, so code that reads the whole DWORD as
// signed sees -20 as well.
DWORD Extend16(LONG v) { return static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(v))); }

}  // namespace

LONG getContrast(UIDATA* ui) { return Low16(Dm(ui).contrast); }
LONG setContrast(UIDATA* ui, LONG v) { Dm(ui).contrast = Extend16(v); return 1; }
LONG getBrightness(UIDATA* ui) { return Low16(Dm(ui).brightness); }
LONG setBrightness(UIDATA* ui, LONG v) { Dm(ui).brightness = Extend16(v); return 1; }
LONG getSaturation(UIDATA* ui) { return Low16(Dm(ui).saturation); }
LONG setSaturation(UIDATA* ui, LONG v) { Dm(ui).saturation = Extend16(v); return 1; }
LONG getGrayCorrection(UIDATA* ui) { return static_cast<LONG>(Dm(ui).grayCorrection); }
LONG setGrayCorrection(UIDATA* ui, LONG v) { Dm(ui).grayCorrection = static_cast<DWORD>(Flag(v)); return 1; }
LONG getFineLines(UIDATA* ui) { return static_cast<LONG>(Dm(ui).fineLines); }
LONG setFineLines(UIDATA* ui, LONG v) { Dm(ui).fineLines = static_cast<DWORD>(Flag(v)); return 1; }
LONG getPQMagicNumber(UIDATA* ui, LPWSTR buffer) { return PutNumberName(buffer, Low16(Dm(ui).pqMagic), u""); }
LONG setPQMagicNumber(UIDATA* ui, LONG v) { Dm(ui).pqMagic = Extend16(v); return 1; }
LONG getAcctTrack(UIDATA* ui) { return static_cast<LONG>(Dm(ui).accountTracking); }
LONG setAcctTrack(UIDATA* ui, LONG v) { Dm(ui).accountTracking = static_cast<DWORD>(v); return 1; }

// Bits of the option words.
LONG getEnumDevFonts(UIDATA* ui) { return GetBit(Dm(ui).flags1, 11); }
LONG setEnumDevFonts(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 11, v); }
LONG getClearMemory(UIDATA* ui) { return GetBit(Dm(ui).flags1, 12); }
LONG setClearMemory(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 12, v); }
LONG getCtrlDStart(UIDATA* ui) { return GetBit(Dm(ui).flags1, 15); }
LONG setCtrlDStart(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 15, v); }
LONG getCtrlDEnd(UIDATA* ui) { return GetBit(Dm(ui).flags1, 16); }
LONG setCtrlDEnd(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 16, v); }
LONG getHTCustom(UIDATA* ui) { return GetBit(Dm(ui).flags1, 20); }
LONG setHTCustom(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 20, v); }
LONG getRotate180(UIDATA* ui) { return GetBit(Dm(ui).flags1, 21); }
LONG setRotate180(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 21, v); }
LONG getErrorInfo(UIDATA* ui) { return GetBit(Dm(ui).flags1, 23); }
LONG setErrorInfo(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 23, v); }
LONG getMirror(UIDATA* ui) { return GetBit(Dm(ui).flags1, 24); }
LONG setMirror(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 24, v); }
// The bit says the printer's widths are not used.
LONG getUsePrinterWidths(UIDATA* ui) { return 1 - GetBit(Dm(ui).flags1, 26); }
// The argument is inverted on the way in, as the getter inverts on the way out: passing 0 sets bit
// 26, and reading then gives 1 - 1 = 0.
LONG setUsePrinterWidths(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 26, v == 0); }
LONG getAllBlack(UIDATA* ui) { return GetBit(Dm(ui).flags1, 27); }
LONG setAllBlack(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 27, v); }
LONG getNegative(UIDATA* ui) { return GetBit(Dm(ui).flags1, 28); }
LONG setNegative(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 28, v); }
LONG getSmoothImg(UIDATA* ui) { return GetBit(Dm(ui).flags1, 29); }
// The setting is kept both as bit 29 and as the chosen option of a PPD group on the document side.
// The group's result is ignored, so a PPD that lacks the group or option still gets the bit.
LONG setSmoothImg(UIDATA* ui, LONG v) {
  SetBit(Dm(ui).flags1, 29, v);
  (void)setOptFeat(ui, "JCLQKImageSmoothing", v != 0 ? u"True" : u"False", 0);
  return 1;
}
LONG getFontSubstitution(UIDATA* ui) { return GetBit(Dm(ui).flags1, 30); }
LONG setFontSubstitution(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 30, v); }
LONG getKeepDuplicates(UIDATA* ui) { return GetBit(Dm(ui).flags1, 9); }
LONG setKeepDuplicates(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags1, 9, v); }
LONG getDisablePass(UIDATA* ui) { return GetBit(Dm(ui).flags2, 0); }
LONG setDisablePass(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags2, 0, v); }
LONG getManualDuplex(UIDATA* ui) { return GetBit(Dm(ui).flags2, 5); }
LONG setManualDuplex(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags2, 5, v); }
LONG getManualDuplexInst(UIDATA* ui) { return GetBit(Dm(ui).flags2, 6); }
LONG setManualDuplexInst(UIDATA* ui, LONG v) { return SetBit(Dm(ui).flags2, 6, v); }

LONG getMargins(UIDATA* ui, LPWSTR buffer) {
  return PutName(buffer, GetBit(Dm(ui).flags1, 25) ? u"NoMargins" : u"PrinterDefault");
}
// Names other than "NoMargins" clear the bit, which reads back as PrinterDefault.
LONG setMargins(UIDATA* ui, LPCWSTR name) { return SetBit(Dm(ui).flags1, 25, Same(name, u"NoMargins")); }
LONG getBinary(UIDATA* ui, LPWSTR buffer) {
  return PutName(buffer, GetBit(Dm(ui).flags1, 18) ? u"TaggedBinary" : u"ASCII85");
}
LONG setBinary(UIDATA* ui, LPCWSTR name) { return SetBit(Dm(ui).flags1, 18, Same(name, u"TaggedBinary")); }
LONG getDataCompress(UIDATA* ui, LPWSTR buffer) {
  const DWORD f = Dm(ui).flags1;
  // Bit 10 is tested first, so High wins if both bits are set.
  return PutName(buffer, GetBit(f, 10) ? u"High" : GetBit(f, 31) ? u"Low" : u"None");
}
LONG setDataCompress(UIDATA* ui, LPCWSTR name) {
  // Both bits are written on each call, so switching from High to Low clears bit 10 as it sets bit
  // 31. A name that is neither clears both, which is None.
  SetBit(Dm(ui).flags1, 10, Same(name, u"High"));
  return SetBit(Dm(ui).flags1, 31, Same(name, u"Low"));
}

// The whole five-bit field must equal 16; bit 4 alone is not enough, so a kind of 17 is not fax.
LONG getFax(UIDATA* ui) { return (Dm(ui).flags1 & kOutputKindMask) == kOutputFax ? 1 : 0; }
LONG setFax(UIDATA* ui, LONG v) {
  // Fax replaces the former output kind and also drops hold and keep-duplicates. Switching fax off
  // clears just bit 4, so kinds below 16, such as 14, pass through unchanged.
  if (v != 0) Dm(ui).flags1 = (Dm(ui).flags1 & ~kOutputAndHold) | kOutputFax;
  else Dm(ui).flags1 &= ~kOutputFax;
  return 1;
}

namespace {

// Pairs the kind stored in flags1 with the format number callers use; both directions of the
// translation search this one table.
constexpr struct {
  DWORD kind;
  LONG format;
} kOutputFormats[] = {{5, 1}, {6, 2}, {4, 4}, {14, 8}};
constexpr UINT kOverlayFileString = 452;

// The overlay output file: the Windows drive, a backslash and the DLL's name
// for the overlay file.
void SetOverlayFileName(UIDATA* ui) {
  WCHAR windows[MAX_PATH] = {};
  WCHAR name[40] = {};
  // Fewer than two characters, or 0 on failure, cannot supply the drive letter and colon, so the
  // output file name is left as it was.
  if (GetWindowsDirectoryW(windows, MAX_PATH) < 2) return;
  if (LoadStringW(ghInstance, kOverlayFileString, name, 40) <= 0) lstrcpynW(name, u"~OVR0001.TMP", 40);
  WCHAR path[40];
  // Takes just the drive from the Windows directory: C:\Windows and the fallback name give
  // C:\~OVR0001.TMP. The three leading characters leave 37 of the 40 units for the name and its
  // terminator.
  path[0] = windows[0];
  path[1] = windows[1];
  path[2] = u'\\';
  UiCopyBounded(path + 3, 37, name);
  UiCopyBounded(Dm(ui).outputFile, 40, path);
}

}  // namespace

// Kinds that are not in the table, fax among them, read as format 0.
LONG getOutputFormat(UIDATA* ui) {
  const DWORD kind = Dm(ui).flags1 & kOutputKindMask;
  for (const auto& f : kOutputFormats)
    if (f.kind == kind) return f.format;
  return 0;
}
LONG setOutputFormat(UIDATA* ui, LONG v) {
  // Hold and keep-duplicates are cleared along with the old kind. A format that is not in the
  // table therefore leaves all ten bits 0.
  Dm(ui).flags1 &= ~kOutputAndHold;
  for (const auto& f : kOutputFormats)
    if (f.format == v) Dm(ui).flags1 |= f.kind;
  if (v == 8) SetOverlayFileName(ui);
  return 1;
}

LONG getPrintHold(UIDATA* ui) { return static_cast<LONG>(Dm(ui).flags1 & kHoldKindMask); }
// The kind is given in its place in the word, as getPrintHold returns it, not shifted down to 0. A
// nonzero kind replaces all ten bits, so 0x40 on top of fax leaves 0x40 and fax is gone. A kind of
// 0 ends the hold but keeps the output kind.
LONG setPrintHold(UIDATA* ui, LONG kind, LONG keep) {
  DWORD& f = Dm(ui).flags1;
  if (kind != 0) f = (f & ~kOutputAndHold) | (static_cast<DWORD>(kind) & kOutputAndHold);
  else f &= ~(kHoldKindMask | kKeepDuplicates);
  // Comes after the masks because both branches can clear this bit.
  if (keep != 0) f |= kKeepDuplicates;
  return 1;
}

void setMultiPageForQDF(UIDATA* ui) {
  PSDEVMODE& dm = Dm(ui);
  // Booklet and poster take precedence: the page count may change under them, but the layout mode
  // stays.
  if (dm.qdfLayout == kLayoutBooklet || dm.qdfLayout == kLayoutPoster) return;
  if (dm.nupIndex != 0) {
    // Mode 1 needs normal page order and no manual duplexing in effect; otherwise n-up gets mode
    // 2. Four pages per sheet with last page first therefore gives 2.
    const bool plain = dm.reverseOrder == 0 && (ui->ppd->manualDuplex == 0 || dm.dm.dmDuplex == DMDUP_SIMPLEX);
    dm.qdfLayout = plain ? 1 : 2;
  } else if (dm.qdfLayout == 1 || dm.qdfLayout == 2) {
    // Back at one page per sheet, the two n-up modes are reset; other values are not this method's
    // to change.
    dm.qdfLayout = 0;
  }
}
