// The job header: UEL, PJL comments, the SET lines of the job's options and
// the model's capability words, job information and print-and-hold lines, then
// the resolution and the entry into PCL XL (stream header, session) or PCL 5.
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>

#include "pclrender/ddi/page/docpage.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "pclrender/device/pcl5cmd.h"
#include "pclrender/device/pclxlout.h"
#include "win/strings.h"

namespace {

using Table = std::span<const char* const>;

// Model flag word (colorCaps).
constexpr WORD kFlagImageEnhance = 1u << 0;
// Gates the Esc*l1R that EnterPcl5 sends, and then only for a scaled colour raster job.
constexpr WORD kFlagScaledColourRop = 1u << 5;
constexpr WORD kFlagColourExtensions = 1u << 6;
constexpr WORD kFlagColourFinish = 1u << 7;
// Chooses which table decodes the pageProtect byte: with this bit 0 and 1 mean AUTO and ON,
// without it OFF and LEGAL.
constexpr WORD kFlagProtectAutoOn = 1u << 8;
constexpr WORD kFlagColourDensity = 1u << 11;
constexpr WORD kFlagImageStep = 1u << 12;
// Only makes monochrome output possible: the job's fForcedColour must be set as well, both for
// TCOLORMODEL and for the PCL 5 command.
constexpr WORD kFlagForcedColour = 1u << 14;
// Job capabilities (jobCaps).
constexpr WORD kJobXlBlack = 1u << 4;
constexpr WORD kJobNoSaturation = 1u << 5;
// Finishing capabilities (finishCaps).
constexpr WORD kFinCollation = 1u << 2;
constexpr WORD kFinStaple = 1u << 4;
constexpr WORD kFinOutputBin = 1u << 5;
constexpr WORD kFinNumberedBins = 1u << 7;
constexpr WORD kFinMultiPageOff = 1u << 10;
// Two bits in one mask: Has answers TRUE when either is set, so a model needs just one of them.
constexpr WORD kFinHandDuplex = (1u << 11) | (1u << 12);
constexpr WORD kFinHolePunch = 1u << 13;
// Paper capabilities (paperCaps).
constexpr WORD kPaperLongStaple = 1u << 0;
constexpr WORD kPaperJobOffset = 1u << 1;
// Page-format flags that allow stapling.
constexpr SHORT kFormatStapleBits = 0x000E;

// In these tables the option byte is the index, so the order of the entries is part of the job's
// data format. An empty entry means that the value writes no line; this table has none, so 0
// writes OFF.
constexpr const char* kProtectLegal[] = {"OFF", "LEGAL"};
constexpr const char* kProtectAuto[] = {"AUTO", "ON"};
constexpr const char* kOffOnEmpty[] = {"", "OFF", "ON"};
constexpr const char* kOffOn[] = {"OFF", "ON"};
constexpr const char* kDensity[] = {"", "1", "2", "3", "4", "5"};
constexpr const char* kEconomyMono[] = {"", "OFF", "TONERSAVER", "DRAFT", "ON"};
constexpr const char* kEconomyColour[] = {"", "OFF", "ON"};
constexpr const char* kTrayPaperType[] = {"", "NORMAL", "ROUGH", "CARDSTOCK", "TRANSPARENCY", "LABELS"};
// Indexed by the tray's code in trayMedia, not by its position in the PDEV's list.
constexpr const char* kTrayVariable[] = {"TTRAY1PAPERTYPE",  "TTRAY2PAPERTYPE",   "TTRAY3PAPERTYPE",
                                         "TFEEDERPAPERTYPE", "TFEEDER2PAPERTYPE", "TMANUALPAPERTYPE"};
constexpr const char* kRegistration[] = {"", "HIGHSPEED", "HIGHQUALITY"};
constexpr const char* kFinish[] = {"", "MEDIUMGLOSS", "HIGHGLOSS", "LOWGLOSS"};
constexpr const char* kCorrection[] = {"", "OFF", "DISPLAY", "VIVID", "AUTO", "MANUAL"};
constexpr const char* kManualColour[] = {"", "OFF", "VIVID", "SRGBDISPLAY", "SRGBVIVID", "DISPLAYREALBLACK"};
constexpr const char* kScreeningFinish[] = {"COLORGRADE", "CONTONE"};
constexpr const char* kScreening[] = {"", "COLORGRADE", "IMAGESONLY", "IET"};
constexpr const char* kOutputBin[] = {"", "UPPER", "LOWER", "OPTIONALOUTBIN"};
// Entries 2 and 3 are empty placeholders that keep AUTO at 4 and DUAL at 7; closing the gap would
// shift the later values.
constexpr const char* kStapleLong[] = {"", "OFF", "", "", "AUTO", "FRONT", "BACK", "DUAL"};
constexpr const char* kStapleTwo[] = {"", "OFF", "ON"};
constexpr const char* kStaple[] = {"", "OFF", "1", "2"};
constexpr const char* kHolePunch[] = {"", "OFF", "ON", "2HOLE", "3HOLE"};
constexpr const char* kJobOffset[] = {"", "OFF", "BETWEENCOPIES"};
// Holds -6 to 6 in order, so that NumberText finds a value at value + 6.
constexpr const char* kNumbers[] = {"-6", "-5", "-4", "-3", "-2", "-1", "0", "1", "2", "3", "4", "5", "6"};

// Colour correction index of MANUAL; hold modes (holdType).
constexpr BYTE kCorrectionManual = 5;
constexpr BYTE kHoldVerify = 1;
constexpr BYTE kHoldConfidential = 2;
constexpr BYTE kHoldReserve = 3;
constexpr BYTE kHoldRepeat = 4;
// The document name is cut to this many ANSI bytes before its conversion.
constexpr int kJobNameBytes = 200;

// Sent by WritePjlJobHeader in place of all PJL lines when kJobNoPjl is set.
constexpr BYTE kPrologue[] = {0x1B, 0x5B, 0x4B, 0x03, 0x00, 0x00, 0x31, 0x02};

// The entry of `table` at `index`, or "" for an index outside it (an option
// byte the table does not know writes no line).
const char* Pick(Table table, int index) {
  // The sign is tested before the cast, since a negative index would become a huge size_t.
  return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : "";
}
// The text of a signed option value from -6 to 6 ("" outside that range).
const char* NumberText(int value, int lowest) { return value < lowest ? "" : Pick(kNumbers, value + 6); }

// Formats one PJL line (the format ends with "\n") and appends it.
__attribute__((format(printf, 2, 3))) void PjlLine(PCLOUT* out, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the length the whole text would have had, not what it stored. A negative
  // result writes nothing, and a text of 512 bytes or more is sent as the 511 bytes that fit,
  // without the closing NUL.
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) OutPutBytes(out, line, n < static_cast<int>(sizeof line) ? static_cast<size_t>(n) : sizeof line - 1);
}
// A "@PJL SET <format>" line whose one %s value is written only when non-empty.
void PjlSetIf(PCLOUT* out, const char* format, const char* value) {
  // An empty value is how Pick and NumberText report an option that is unset or out of range, so
  // the printer keeps its own default for that variable.
  if (value[0] != '\0') PjlLine(out, format, value);
}

// TRUE when at least one of `bits` is set, not only when all are.
BOOL Has(WORD word, WORD bits) { return (word & bits) != 0; }


// A fixed-size field copied NUL-terminated into `buffer`, then made fit for a
// quoted PJL value.
template <size_t N>
void QuotedValue(char (&buffer)[N], const char* field, size_t fieldSize) {
  // The field may fill its whole size without a NUL, so the length is bounded by the field and by
  // the buffer less its terminator. Callers make the buffer one byte larger than the field, so
  // nothing is cut.
  const size_t length = strnlen(field, fieldSize < N ? fieldSize : N - 1);
  std::memcpy(buffer, field, length);
  buffer[length] = '\0';
  ConvertPjlString(buffer, N);
}

void WriteComments(const PDEV* pdev, PCLOUT* out) {
  PjlLine(out, "@PJL COMMENT %s\n", "VJKEW2DD Version 1.0.0.0 for Windows 2000");
  // The copy is terminated at index 32 because a name that fills the field carries no NUL, and the
  // conversion below is told to look for one.
  WCHAR wide[33];
  std::memcpy(wide, pdev->wszDriver, sizeof pdev->wszDriver);
  wide[32] = 0;
  char name[80] = {};
  if (wide[0] != 0 && WideCharToMultiByte(CP_ACP, 0, wide, -1, name, sizeof name, nullptr, nullptr) <= 0) {
    // A failed conversion, such as a name too long for the 80 bytes, may leave part of the text
    // behind; it is dropped and the comment goes out empty.
    name[0] = '\0';
  }
  name[sizeof name - 1] = '\0';
  // Control bytes in the name would end the comment line and start another.
  for (char* p = name; *p != '\0'; ++p) {
    // Working byte by byte does not harm double-byte characters, as their trail bytes in the
    // Windows code pages lie above this range.
    if (static_cast<BYTE>(*p) < 0x20) *p = '*';
  }
  PjlLine(out, "@PJL COMMENT %s\n", name);
}

void WriteImageSettings(const PDEV* pdev, PCLOUT* out) {
  const WORD flags = pdev->colorCaps;
  const BOOL colourModel = Has(flags, MODEL_COLOR_COLOR);
  // The conditional needs both tables as spans, because arrays of different names or lengths would
  // decay to pointers and lose their size.
  PjlSetIf(out, "@PJL SET PAGEPROTECT = %s\n",
           Pick(Has(flags, kFlagProtectAutoOn) ? Table(kProtectAuto) : Table(kProtectLegal), pdev->pageProtect));
  if (!colourModel) PjlSetIf(out, "@PJL SET RET = %s\n", Pick(kOffOnEmpty, pdev->smoothing));
  if (Has(flags, kFlagImageStep)) PjlSetIf(out, "@PJL SET TIMAGESTEP = %s\n", Pick(kOffOnEmpty, pdev->imageStep));
  // On a colour model the line also needs a screening choice; a mono model needs just the
  // capability bit.
  if (Has(flags, kFlagImageEnhance) && (!colourModel || pdev->screening != 0)) {
    PjlSetIf(out, "@PJL SET TIMAGEENHANCE = %s\n", Pick(kOffOn, pdev->resolutionVariant));
  }
  if (pdev->wColourVariant == 7) PjlLine(out, "@PJL SET TIMAGEENHANCETYPE = 4\n");
  if (pdev->wColourVariant == 5) PjlLine(out, "@PJL SET TIMAGEENHANCETYPE = 2\n");
  if (Has(flags, kFlagColourExtensions) && pdev->resolutionVariant != 0) {
    PjlLine(out, "@PJL SET LPARM : PCL TCOLOREXTENSIONS = ON\n");
  }
  // Density and the four-level economy mode belong to mono models and to colour models with the
  // density bit. Colour models without the finish bit take the two-level economy option below.
  const BOOL monoToner = !colourModel || Has(flags, kFlagColourDensity);
  if (monoToner) {
    PjlSetIf(out, "@PJL SET DENSITY = %s\n", Pick(kDensity, pdev->printDarkness));
    PjlSetIf(out, "@PJL SET ECONOMODE = %s\n", Pick(kEconomyMono, pdev->economyMono));
  }
  if (colourModel && !Has(flags, kFlagColourFinish)) {
    PjlSetIf(out, "@PJL SET ECONOMODE = %s\n", Pick(kEconomyColour, pdev->economyColor));
  }
}

void WriteTrayTypes(const PDEV* pdev, PCLOUT* out) {
  // Colour models and those flagged as having no tray types get none of these lines.
  if (Has(pdev->colorCaps, MODEL_COLOR_COLOR) || Has(pdev->finishCaps, MODEL_FINISH_NOTRAYTYPES)) return;
  // Each installed tray whose code has a variable and whose paper type a name.
  for (int i = 0; i < kPdevTrays; ++i) {
    // Code 3, for example, gives TFEEDERPAPERTYPE whatever the value of i; a code above 5 gives ""
    // and the tray is skipped.
    const char* variable = Pick(kTrayVariable, pdev->trayMedia[i]);
    const char* type = Pick(kTrayPaperType, pdev->trayMediaAttr[i]);
    if (pdev->trayIds[i] > 0 && variable[0] != '\0' && type[0] != '\0') {
      PjlLine(out, "@PJL SET %s = %s\n", variable, type);
    }
  }
}

void WriteColourSettings(const PDEV* pdev, PCLOUT* out) {
  const WORD flags = pdev->colorCaps;
  if (Has(pdev->finishCaps, kFinCollation) && pdev->printerCollation != 0) {
    PjlSetIf(out, "@PJL SET TCOLLATION = %s\n", Pick(kOffOn, pdev->bCollate));
  }
  if (Has(flags, kFlagColourFinish)) {
    PjlSetIf(out, "@PJL SET TCOLORREGISTRATION = %s\n", Pick(kRegistration, pdev->colorRegistration));
    PjlSetIf(out, "@PJL SET TFINISHQUALITY = %s\n", Pick(kFinish, pdev->finishQuality));
  }
  if (Has(flags, MODEL_COLOR_COLOR)) {
    const BOOL forced = Has(flags, kFlagForcedColour) && pdev->fForcedColour != 0;
    // In PCL XL a job without colour is declared BLACK here. In the PCL 5 languages it stays RGB
    // at this point, and EnterPcl5 switches to monochrome with Esc&b1M.
    const BOOL xlBlack = pdev->bPdl == kPdlPclXl && (Has(pdev->jobCaps, kJobXlBlack) || pdev->fColour == 0);
    PjlLine(out, forced || xlBlack ? "@PJL SET TCOLORMODEL = BLACK\n" : "@PJL SET TCOLORMODEL = RGB\n");
    PjlSetIf(out, "@PJL SET TCOLORCORRECTION = %s\n", Pick(kCorrection, pdev->colorCorrection));
    // The three per-object settings for text, graphics and images are sent only under MANUAL,
    // after the line that selects it.
    if (pdev->colorCorrection == kCorrectionManual) {
      PjlSetIf(out, "@PJL SET TMANUALCOLORRGBTEXT = %s\n", Pick(kManualColour, pdev->colorCorrectionSub[0]));
      PjlSetIf(out, "@PJL SET TMANUALCOLORRGBGRAPHICS = %s\n", Pick(kManualColour, pdev->colorCorrectionSub[1]));
      PjlSetIf(out, "@PJL SET TMANUALCOLORRGBIMAGE = %s\n", Pick(kManualColour, pdev->colorCorrectionSub[2]));
    }
  }
  PjlLine(out, "@PJL SET TLINEDETAIL = %s\n", pdev->fineLines != 0 ? "ON" : "OFF");
  if (pdev->colorBalance != 0) {
    static constexpr const char* kBalance[] = {"@PJL SET TCOLORBALANCECYAN = %s\n",
                                               "@PJL SET TCOLORBALANCEMAGENTA = %s\n",
                                               "@PJL SET TCOLORBALANCEYELLOW = %s\n",
                                               "@PJL SET TCOLORBALANCEBLACK = %s\n"};
    for (int i = 0; i < 4; ++i) {
      // The bytes hold signed values: 0xFB is -5, which NumberText finds at index 1. The upper
      // bound is tested here because kNumbers itself goes on to 6.
      const int value = static_cast<signed char>(pdev->colorBalancePlanes[i]);
      PjlSetIf(out, kBalance[i], value > 5 ? "" : NumberText(value, -5));
    }
  }
}

void WriteScreening(const PDEV* pdev, PCLOUT* out) {
  const WORD flags = pdev->colorCaps;
  if (Has(flags, kFlagColourFinish)) {
    PjlSetIf(out, "@PJL SET TSCREENING = %s\n", Pick(kScreeningFinish, pdev->screeningColorModel));
  } else if (Has(flags, MODEL_COLOR_COLOR)) {
    // One plane in mode 2 is enough. It replaces a screening of 0 or 1 by IMAGESONLY, while an
    // explicit 2 or 3 keeps its own table entry.
    const BOOL images = pdev->colorPlane1.mode == 2 || pdev->colorPlane3.mode == 2 || pdev->colorPlane2.mode == 2;
    const char* value = pdev->screening <= 1 && images ? "IMAGESONLY" : Pick(kScreening, pdev->screening);
    PjlSetIf(out, "@PJL SET TSCREENING = %s\n", value);
  }
}

void WriteFinishing(const PDEV* pdev, PCLOUT* out) {
  const WORD fin = pdev->finishCaps;
  if (Has(fin, kFinOutputBin)) {
    // With numbered bins, bin 2 becomes OPTIONALOUTBIN1 and bin 3 OPTIONALOUTBIN2. Bins below 2
    // still go through the table, so 1 is UPPER.
    if (Has(fin, kFinNumberedBins) && pdev->outputBin >= 2) {
      PjlLine(out, "@PJL SET OUTBIN = %s%d\n", "OPTIONALOUTBIN", pdev->outputBin - 1);
    } else {
      PjlSetIf(out, "@PJL SET OUTBIN = %s\n", Pick(kOutputBin, pdev->outputBin));
    }
  }
  if (Has(fin, kFinStaple) && (pdev->pfPage.flags & kFormatStapleBits) != 0) {
    // The same staple byte means different things by model: 2 writes nothing in the long table, ON
    // in the second and 1 in the last. The long-staple capability is tested first and wins.
    const Table staple = Has(pdev->paperCaps, kPaperLongStaple) ? Table(kStapleLong)
                         : Has(fin, MODEL_FINISH_NOTRAYTYPES)             ? Table(kStapleTwo)
                                                                 : Table(kStaple);
    PjlSetIf(out, "@PJL SET TSTAPLE = %s\n", Pick(staple, pdev->staple));
  }
  if (Has(fin, kFinHolePunch)) {
    const char* punch = Pick(kHolePunch, pdev->holePunch);
    // Values 3 and 4 name a hole count, which TPUNCH does not take: 3 is sent as TPUNCH = ON
    // followed by THOLEPUNCHMODE = 2HOLE.
    const BOOL holes = pdev->holePunch == 3 || pdev->holePunch == 4;
    PjlSetIf(out, "@PJL SET TPUNCH = %s\n", holes ? "ON" : punch);
    if (holes) PjlLine(out, "@PJL SET THOLEPUNCHMODE = %s\n", punch);
  }
  if (Has(pdev->paperCaps, kPaperJobOffset)) {
    PjlSetIf(out, "@PJL SET JOBOFFSET = %s\n", Pick(kJobOffset, pdev->jobOffset));
  }
  if (Has(fin, kFinMultiPageOff)) PjlLine(out, "@PJL SET TMULTIPAGEPRINT = OFF\n");
}

void WriteImageAdjust(const PDEV* pdev, PCLOUT* out) {
  const WORD flags = pdev->colorCaps;
  PjlSetIf(out, "@PJL SET TIMAGEBRIGHTNESS = %s\n", NumberText(static_cast<signed char>(pdev->brightness), -6));
  const int contrast = pdev->contrast;
  // Contrast runs from 0 to 5 and 0 is a real setting that writes a line, unlike the tables whose
  // entry 0 is empty.
  PjlSetIf(out, "@PJL SET TIMAGECONTRAST = %s\n", contrast > 5 ? "" : NumberText(contrast, 0));
  if (Has(flags, MODEL_COLOR_COLOR) && !Has(pdev->jobCaps, kJobNoSaturation)) {
    const int saturation = pdev->saturation;
    PjlSetIf(out, "@PJL SET TIMAGESATURATION = %s\n", saturation > 5 ? "" : NumberText(saturation, 0));
    if (pdev->colorSaver != 0) {
      PjlSetIf(out, "@PJL SET TCOLORSAVER = %s\n", Pick(kOffOnEmpty, pdev->colorSaver));
    }
  }
  PjlLine(out, "@PJL SET LPARM : PCL TFONTCOMPATIBILITY = PCL5\n");
  // Needs a hand-duplex capability in the model and bit 0 of the job's manual-duplex word.
  if (Has(pdev->finishCaps, kFinHandDuplex) && (pdev->dwManualDuplex & 1) != 0) {
    PjlLine(out, "@PJL SET TBLANKPAGES = %s\n", "PRINT");
  }
}

void WriteJobInfo(const PDEV* pdev, PCLOUT* out) {
  // One of the two names is enough for the line; the other is then sent as an empty quoted value.
  const PCLDEVMODE* dm = pdev->pDevmode;
  // USERID names the user (userName), HOSTID the computer (computerName).
  if (dm == nullptr || (dm->userName[0] == '\0' && dm->computerName[0] == '\0')) return;
  char user[sizeof dm->userName + 1];
  char host[sizeof dm->computerName + 1];
  QuotedValue(user, dm->userName, sizeof dm->userName);
  QuotedValue(host, dm->computerName, sizeof dm->computerName);
  if (dm->jobAccounting == 0) {
    PjlLine(out, "@PJL TJOBINFO USERID = \"%s\" HOSTID = \"%s\"\n", user, host);
    return;
  }
  char account[sizeof dm->accountNumber + 1];
  QuotedValue(account, dm->accountNumber, sizeof dm->accountNumber);
  PjlLine(out, "@PJL TJOBINFO ACCOUNTNUMBER = \"%s\" USERID = \"%s\" HOSTID = \"%s\"\n", account, user, host);
}

// The document name in the ANSI code page, cut to 200 bytes on a character
// boundary; "" when there is none or it cannot be converted.
void DocumentName(const PDEV* pdev, char (&name)[kJobNameBytes + 1]) {
  name[0] = '\0';
  if (pdev->pwszDocName == nullptr || pdev->pwszDocName[0] == 0) return;
  // The first call only measures, and the count includes the NUL because the length is given as
  // -1. The second must return the same count, or the name stays empty.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, pdev->pwszDocName, -1, nullptr, 0, nullptr, nullptr);
  auto* full = bytes > 0 ? static_cast<LPSTR>(GlobalAlloc(GPTR, static_cast<SIZE_T>(bytes))) : nullptr;
  if (full == nullptr) return;
  if (WideCharToMultiByte(CP_ACP, 0, pdev->pwszDocName, -1, full, bytes, nullptr, nullptr) == bytes) {
    int kept = 0;
    while (full[kept] != '\0') {
      // A lead byte directly before the NUL counts as one byte, so that the loop cannot step over
      // the terminator.
      const int step = IsDBCSLeadByte(static_cast<BYTE>(full[kept])) && full[kept + 1] != '\0' ? 2 : 1;
      // A two-byte character starting at offset 199 would end at 201, so the name is cut to 199
      // bytes instead of splitting it.
      if (kept + step > kJobNameBytes) break;
      kept += step;
    }
    std::memcpy(name, full, static_cast<size_t>(kept));
    name[kept] = '\0';
  }
  GlobalFree(full);
}

void WriteHold(const PDEV* pdev, PCLOUT* out) {
  // Every line below is for held jobs only, the copy count and JOBNAME included.
  if (!IsHoldJob(pdev)) return;
  if (pdev->wCopies > 1) PjlLine(out, "@PJL SET QTY = %d\n", pdev->wCopies);
  switch (pdev->holdType) {
    case kHoldVerify:
      PjlLine(out, "@PJL SET HOLD = %s\n", "PROOF");
      break;
    case kHoldConfidential: {
      char pin[sizeof pdev->holdPin + 1];
      QuotedValue(pin, pdev->holdPin, sizeof pdev->holdPin);
      PjlLine(out, "@PJL SET HOLD = %s\n", "ON");
      PjlLine(out, "@PJL SET HOLDTYPE = %s\n", "PRIVATE");
      PjlLine(out, "@PJL SET HOLDKEY = \"%s\"\n", pin);
      break;
    }
    case kHoldReserve:
      PjlLine(out, "@PJL SET HOLD = %s\n", "STORE");
      break;
    case kHoldRepeat:
      PjlLine(out, "@PJL SET HOLD = %s\n", "ON");
      PjlLine(out, "@PJL SET HOLDTYPE = %s\n", "PUBLIC");
      break;
    // Another hold type writes no HOLD line, but the duplicate, user and job name lines still
    // follow.
    default:
      break;
  }
  PjlLine(out, "@PJL SET TDUPLICATEHELDJOBS = %s\n", pdev->holdSecondary != 0 ? "SAVE" : "DELETE");
  char user[sizeof pdev->holdJobName + 1];
  // USERNAME is filled from holdJobName; JOBNAME below comes from the document name and is left
  // out when that is empty.
  QuotedValue(user, pdev->holdJobName, sizeof pdev->holdJobName);
  PjlLine(out, "@PJL SET USERNAME = \"%s\"\n", user);
  char name[kJobNameBytes + 1];
  DocumentName(pdev, name);
  if (name[0] != '\0') {
    ConvertPjlString(name, sizeof name);
    PjlLine(out, "@PJL SET JOBNAME = \"%s\"\n", name);
  }
}

void WriteSettings(const PDEV* pdev, PCLOUT* out) {
  WriteComments(pdev, out);
  WriteImageSettings(pdev, out);
  WriteTrayTypes(pdev, out);
  WriteColourSettings(pdev, out);
  WriteScreening(pdev, out);
  WriteFinishing(pdev, out);
  WriteImageAdjust(pdev, out);
  WriteJobInfo(pdev, out);
  WriteHold(pdev, out);
  // Only the colour raster language gets this line; PCL XL and PCL 5 jobs go without it.
  if (pdev->bPdl == kPdlColorRaster) PjlLine(out, "@PJL SET TPAGEMODE = NORMAL\n");
}

// n-up or scaling in force: more than one page per sheet, or a cell that is
// not the printable area.
BOOL IsPageScaled(const PDEV* pdev) {
  // The cell sizes are kept as WORDs, so the printable size is cut to a WORD before comparing;
  // otherwise equal sizes above 65535 would look different.
  return pdev->bPagesPerSheet > 1 || pdev->wCellWidth != static_cast<WORD>(pdev->pfPage.printableWidth) ||
         pdev->wCellHeight != static_cast<WORD>(pdev->pfPage.printableLength);
}

void EnterPcl5(PDEV* pdev, PCLOUT* out) {
  const WORD flags = pdev->colorCaps;
  const SHORT dpi = static_cast<SHORT>(pdev->wResolution);
  PjlLine(out, "@PJL ENTER LANGUAGE=PCL\n");
  // The reset comes first because it restores the printer's defaults and would undo the unit,
  // resolution and colour mode set below.
  PclEsc(out, 'E');
  PclCmd(out, '&', 'u', dpi, 'D');
  PclCmd(out, '*', 't', dpi, 'R');
  if (Has(flags, MODEL_COLOR_COLOR)) PclCmd(out, '&', 'b', pdev->fColour != 0 ? 0 : 1, 'M');
  // Comes after the line above so that forced monochrome overrides the colour mode just chosen for
  // a colour job.
  if (Has(flags, kFlagForcedColour) && pdev->fForcedColour != 0) PclCmd(out, '&', 'b', 1, 'M');
  if (pdev->fColour != 0 && pdev->bPdl == kPdlPcl5Raster) {
    SelectPalette(pdev, out, PALETTE_DirectRgb, nullptr, 0, FALSE, FALSE, 0);
  }
  const BOOL raster = pdev->bPdl == kPdlPcl5Raster || pdev->bPdl == kPdlColorRaster;
  if (raster && pdev->fColour != 0 && Has(flags, kFlagScaledColourRop) && IsPageScaled(pdev)) {
    PclCmd(out, '*', 'l', 1, 'R');
  }
}

}  // namespace

void WritePjlJobHeader(PDEV* pdev, PCLOUT* out) {
  // The flag is set before anything is written, so the header goes out once and later calls return
  // without output.
  if ((pdev->bChange & kChangeJobHeaderSent) != 0) return;
  pdev->bChange |= kChangeJobHeaderSent;
  const BOOL noUel = (pdev->jobHeaderSwitches & kJobNoUelSettings) != 0;
  if (!noUel) PclUel(out);
  // This path sends neither job settings nor an ENTER line; the UEL above still precedes it unless
  // that is switched off too.
  if ((pdev->jobHeaderSwitches & kJobNoPjl) != 0) {
    OutPutBytes(out, kPrologue, sizeof kPrologue);
    FlushSpoolBuffer(out);
    return;
  }
  // Settings have to come before the ENTER line, after which the printer no longer reads PJL.
  // Without the UEL they are skipped, but resolution, timeout and ENTER are still sent.
  if (!noUel) WriteSettings(pdev, out);
  PjlLine(out, "@PJL SET RESOLUTION = %d\n", pdev->wResolution);
  PjlLine(out, "@PJL SET TIMEOUT=%d\n", 0);
  if (pdev->bPdl == kPdlPclXl) {
    PjlLine(out, "@PJL ENTER LANGUAGE=PCLXL\n");
    XlWriteStreamHeader(out);
    XlWriteSessionStart(out, pdev->wResolution);
  } else {
    EnterPcl5(pdev, out);
  }
  FlushSpoolBuffer(out);
}
