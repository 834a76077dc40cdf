// The keyword handlers of the PPD keyword table, one per keyword family; each
// takes the object and the tokeniser's current entry and returns a parser
// result code (0 done, -3 entry dropped, -4 parse fails).
#pragma once

#include "psui/core/ppd/ppdkeys.h"

#define TVR_PPD_PROC(name) LONG name(PPDOBJ* ppd, PARSEROBJ* parser)
// Scalars and strings of the head.
TVR_PPD_PROC(NullProc);
TVR_PPD_PROC(IncludeProc);
TVR_PPD_PROC(ColorDeviceProc);
TVR_PPD_PROC(NonLatin1Proc);
TVR_PPD_PROC(NupDeviceProc);
TVR_PPD_PROC(ReversePortraitProc);
TVR_PPD_PROC(StatusWinProc);
TVR_PPD_PROC(PrtFamilyIDProc);
TVR_PPD_PROC(ModelSizeIDProc);
TVR_PPD_PROC(CartridgeProc);
TVR_PPD_PROC(NoLogoProc);
TVR_PPD_PROC(ProtocolsProc);
TVR_PPD_PROC(NickNameProc);
TVR_PPD_PROC(LanguageLevelProc);
TVR_PPD_PROC(PpdFileVersionProc);
TVR_PPD_PROC(LanguageEncodingProc);
TVR_PPD_PROC(LanguageVersionProc);
TVR_PPD_PROC(TTRasterizerProc);
TVR_PPD_PROC(ExitServerProc);
TVR_PPD_PROC(PasswordProc);
TVR_PPD_PROC(JobTimeoutProc);
TVR_PPD_PROC(WaitTimeoutProc);
TVR_PPD_PROC(PrintPsErrorProc);
TVR_PPD_PROC(JclBeginProc);
TVR_PPD_PROC(JclToPsProc);
TVR_PPD_PROC(JclEndProc);
TVR_PPD_PROC(LsOrientationProc);
TVR_PPD_PROC(MaxMediaWidthProc);
TVR_PPD_PROC(MaxMediaHeightProc);
TVR_PPD_PROC(HwMarginsProc);
TVR_PPD_PROC(ScreenAngleProc);
TVR_PPD_PROC(ScreenFreqProc);
TVR_PPD_PROC(FreeVmProc);
TVR_PPD_PROC(ExtensionsProc);
TVR_PPD_PROC(ThroughputProc);
TVR_PPD_PROC(BitmapDLLProc);
TVR_PPD_PROC(BitmapIDProc);
TVR_PPD_PROC(ManualDuplexProcedureProc);
TVR_PPD_PROC(ColorModelProc);
TVR_PPD_PROC(Type42Proc);
TVR_PPD_PROC(WebModelIDProc);
TVR_PPD_PROC(AdvancedColorProc);
// Papers, custom sizes, slots, resolutions and memory.
TVR_PPD_PROC(CustomPageSizeProc);
TVR_PPD_PROC(QKCustomPageSizeProc);
TVR_PPD_PROC(ParamCustomPageProc);
TVR_PPD_PROC(PageSizeProc);
TVR_PPD_PROC(PageRegionProc);
TVR_PPD_PROC(ImageableAreaProc);
TVR_PPD_PROC(PaperDimensionProc);
TVR_PPD_PROC(InputSlotProc);
TVR_PPD_PROC(RequiresPageRgnProc);
TVR_PPD_PROC(ResolutionProc);
TVR_PPD_PROC(JclResolutionProc);
TVR_PPD_PROC(DefaultJclResProc);
TVR_PPD_PROC(SetResolutionProc);
TVR_PPD_PROC(ResScreenAngleProc);
TVR_PPD_PROC(ResScreenFreqProc);
TVR_PPD_PROC(InstalledMemProc);
TVR_PPD_PROC(DefaultInstMemProc);
TVR_PPD_PROC(VmOptionProc);
// UI groups, categories, order dependencies, constraints.
TVR_PPD_PROC(CommonUiOptionProc);
TVR_PPD_PROC(CommonUiDefaultProc);
TVR_PPD_PROC(OpenGroupProc);
TVR_PPD_PROC(CloseGroupProc);
TVR_PPD_PROC(OpenUiProc);
TVR_PPD_PROC(CloseUiProc);
TVR_PPD_PROC(OrderDepProc);
TVR_PPD_PROC(UiConstraintsProc);
// Extension data and fonts.
TVR_PPD_PROC(ExtOptionsProc);
TVR_PPD_PROC(FontProc);
#undef TVR_PPD_PROC

// Stores the first word of the value as a group's default option keyword
// (first value stays). 0, -3 (no word) or -4.
LONG SetGroupDefault(PPDOBJ* ppd, WORD index, const char* keyword, PARSEROBJ* parser);

// One row of the font metric table.
struct FONTMETRIC {
  const char* name;
  WORD versionKey;
  WORD metric;
  DWORD flags;
};
// The font metric table and its row count.
extern const FONTMETRIC fontMetricTable[];
extern const int fontMetricCount;
// The row for a font name and version key, or null.
const FONTMETRIC* GetFontRes(const char* name, WORD versionKey);
