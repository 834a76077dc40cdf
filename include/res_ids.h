// Resource, string and table ids of the PCL DLLs: the device tables and model
// strings of VJKEW2DA, and the strings and bitmaps of the language resource
// DLL VJKEW2DL that the dialog DLL VJKEW2DU loads for everyone. The ids are
// the contract with the resource sources; each group is checked for clashes.
#pragma once

#include <cstddef>

// ---- VJKEW2DA: strings ------------------------------------------------------

// Model names: string kModelNameBase + model index, narrow, up to 32 characters;
// the list ends at the first index without a string.
inline constexpr unsigned kModelNameBase = 10000;
// Printer-data keys of the per-program choices in "ALIAS".
inline constexpr unsigned IDS_ALIAS_GRAPHICMODE = 14000;  // "GraphicMode"
inline constexpr unsigned IDS_ALIAS_METASPOOL = 14001;    // "MetaSpool"
// The driver-INI update: its failure message, the setup INI's
// update-control section and its section of additional fonts.
inline constexpr unsigned IDS_INI_UPDATE_FAILED = 6089;     // "Failed to update initialization files."
inline constexpr unsigned IDS_INI_UPDATE_CONTROL = 15007;   // "UpdateControl"
inline constexpr unsigned IDS_INI_ADDITIONAL_FONTS = 15011;  // "AdditionalFonts"
// The property sheets: the printer-data value of the write test of the
// printer properties, and the message when the dialog DLL is missing.
inline constexpr unsigned IDS_DA_PERMISSION_VALUE = 15008;  // "Permission"
inline constexpr unsigned IDS_DA_SHEET_CAPTION = 15009;
inline constexpr unsigned IDS_DA_DIALOGDLL_MISSING = 15010;

// ---- VJKEW2DA: custom resource types of the device tables --------------------
// A table index i of the model record names the resource of its type with id
// i + 1; model records use id kModelRecordBase + model index.

inline constexpr unsigned RT_PCL_FONTMETRICS = 258;
inline constexpr unsigned RT_PCL_SOURCES = 259;      // paper sources, 24-byte entries
inline constexpr unsigned RT_PCL_MODELREC = 260;     // the 82-byte model records
inline constexpr unsigned RT_PCL_RESOLUTIONS = 261;  // five {dpi, quality, variant, 0}
inline constexpr unsigned RT_PCL_GRAPHICSMODE = 262;
inline constexpr unsigned RT_PCL_DARKNESS = 263;
inline constexpr unsigned RT_PCL_SMOOTHING = 264;
inline constexpr unsigned RT_PCL_RESIDENTFONTS = 265;
inline constexpr unsigned RT_PCL_TRAYMEDIA = 266;
inline constexpr unsigned RT_PCL_MEDIADETAIL = 267;  // id is the media detail id itself
inline constexpr unsigned RT_PCL_CHARSETS = 276;
inline constexpr unsigned RT_PCL_OPTTRAYS = 277;
inline constexpr unsigned RT_PCL_BINS = 278;
inline constexpr unsigned RT_PCL_CUSTOMLIMITS = 279;
inline constexpr unsigned RT_PCL_DARKNESS2 = 284;  // replaces 263 where present

inline constexpr unsigned kModelRecordBase = 10500;

// ---- VJKEW2DL: strings --------------------------------------------------------

inline constexpr unsigned IDS_DL_PROFILEDLL_MISSING = 6006;
inline constexpr unsigned IDS_DL_WARNING_TWO_ARGS = 6007;
inline constexpr unsigned IDS_DL_ERROR_CAPTION = 6010;
inline constexpr unsigned IDS_DL_ERROR_PART_FIRST = 6011;  // 6011 to 6020
inline constexpr unsigned IDS_DL_SUMMARY_NAME_FIRST = 6081;  // 6081 to 6088
inline constexpr unsigned IDS_DL_TRAY_AUTO = 6090;
inline constexpr unsigned IDS_DL_TRAY_UPPER = 6091;
inline constexpr unsigned IDS_DL_TRAY_LOWER = 6092;
inline constexpr unsigned IDS_DL_TRAY_ENVELOPE = 6093;
inline constexpr unsigned IDS_DL_TRAY_MANUAL = 6094;
inline constexpr unsigned IDS_DL_TRAY_ENVMANUAL = 6095;
inline constexpr unsigned IDS_DL_TRAY_4 = 6096;
inline constexpr unsigned IDS_DL_TRAY_3 = 6097;
inline constexpr unsigned IDS_DL_TRAY_5 = 6098;
inline constexpr unsigned IDS_DL_TRAY_LCT = 6099;
inline constexpr unsigned IDS_DL_TRAY_MULTI = 6100;
inline constexpr unsigned IDS_DL_TRAY_6 = 6101;
inline constexpr unsigned IDS_DL_TRAY_7 = 6102;
inline constexpr unsigned IDS_DL_TRAY_CASSETTE = 6103;
inline constexpr unsigned IDS_DL_TRAY_DEFAULT = 6257;
inline constexpr unsigned IDS_DL_PAPER_FIRST = 6104;  // 6104 to 6120: paper names
inline constexpr unsigned IDS_DL_DOCEVENT_TEXT = 6591;
inline constexpr unsigned IDS_DL_DOCEVENT_CAPTION = 6592;
inline constexpr unsigned IDS_DL_PROFILE_FACTORY = 6628;
inline constexpr unsigned IDS_DL_PROFILE_INSTALLED = 6629;
inline constexpr unsigned IDS_DL_PAPER_FOLIO = 6713;
inline constexpr unsigned IDS_DL_PAPER_STATEMENT = 6714;
inline constexpr unsigned IDS_DL_PAPER_259 = 6757;  // 6757 to 6760: papers 259 to 262
inline constexpr unsigned IDS_DL_PAPER_TABLOID = 6761;

// ---- VJKEW2DL: bitmaps -------------------------------------------------------

inline constexpr unsigned IDB_DL_JOBEND_1 = 6601;
inline constexpr unsigned IDB_DL_JOBEND_2 = 6602;
inline constexpr unsigned IDB_DL_JOBEND_3 = 6603;

// ---- VJKEW2DL: the dialog DLL's pages ------------------------------------------
// Page templates by template index (the per-model record of VJKEW2DA names
// them): ten document pages, then three device pages.
inline constexpr unsigned IDD_DL_SETUP = 7100;
inline constexpr unsigned IDD_DL_PAPER = 7101;
inline constexpr unsigned IDD_DL_GRAPHICS = 7102;
inline constexpr unsigned IDD_DL_FONTS = 7103;
inline constexpr unsigned IDD_DL_OVERLAYS = 7104;
inline constexpr unsigned IDD_DL_COLOR = 7105;
inline constexpr unsigned IDD_DL_ADVCOLOR = 7106;
inline constexpr unsigned IDD_DL_CONFIGS = 7107;
inline constexpr unsigned IDD_DL_WEB = 7108;
inline constexpr unsigned IDD_DL_ABOUT = 7109;
inline constexpr unsigned IDD_DL_DEVICE = 7110;
inline constexpr unsigned IDD_DL_USERCUST = 7111;
inline constexpr unsigned IDD_DL_DEVICE_ABOUT = 7112;

// Controls of the Paper page.
inline constexpr int IDC_PAPER_MODE_GROUP = 5108;
inline constexpr int IDC_PAPER_OUTPUT_TEXT = 5187;
inline constexpr int IDC_PAPER_FINISH_TEXT = 5188;
inline constexpr int IDC_PAPER_PICTURE = 5189;       // placeholder of the paper picture
inline constexpr int IDC_PAPER_ARROW = 5248;         // placeholder of the scaling arrow
inline constexpr int IDC_PAPER_OUT_PICTURE = 5249;   // placeholder of the output paper picture
inline constexpr int IDC_PAPER_PICTURE_FRAME = 5250;
inline constexpr int IDC_PAPER_SCALING_BOX = 5251;   // shown while an output size is chosen
inline constexpr int IDC_PAPER_SOURCE_GROUP = 6283;
inline constexpr int IDC_PAPER_TYPE_LABEL = 6284;
inline constexpr int IDC_PAPER_TYPE = 6285;
inline constexpr int IDC_PAPER_SIZE_LABEL = 6286;
inline constexpr int IDC_PAPER_SIZE = 6287;
inline constexpr int IDC_PAPER_SOURCE_LABEL = 6288;
inline constexpr int IDC_PAPER_SOURCE = 6289;
inline constexpr int IDC_PAPER_BY_TYPE = 6290;
inline constexpr int IDC_PAPER_BY_SOURCE = 6291;
inline constexpr int IDC_PAPER_FINISH_LABEL = 6368;
inline constexpr int IDC_PAPER_FINISH = 6369;
inline constexpr int IDC_PAPER_BIN = 6370;
inline constexpr int IDC_PAPER_FINISH_GROUP = 6371;
inline constexpr int IDC_PAPER_BIN_LABEL = 6420;
inline constexpr int IDC_PAPER_PUNCH_LABEL = 6553;
inline constexpr int IDC_PAPER_PUNCH = 6554;
inline constexpr int IDC_PAPER_OUTSIZE_LABEL = 6604;
inline constexpr int IDC_PAPER_OUTSIZE = 6605;
inline constexpr int IDC_PAPER_FINISH3_LABEL = 6721;
inline constexpr int IDC_PAPER_FINISH3 = 6722;

// Strings of the Paper page: option names, paper types, bins.
inline constexpr unsigned IDS_DL_OPTION_NONE = 6127;
inline constexpr unsigned IDS_DL_OPTION_ON = 6121;
inline constexpr unsigned IDS_DL_OPTION_PUNCH3 = 6122;
inline constexpr unsigned IDS_DL_FINISH_1 = 6141;
inline constexpr unsigned IDS_DL_PAPERTYPE_FIRST = 6143;   // 6143 to 6159
inline constexpr unsigned IDS_DL_PAPERTYPE_USER6 = 6159;   // the last user-definable type
inline constexpr unsigned IDS_DL_BIN_UPPER = 6192;
inline constexpr unsigned IDS_DL_BIN_LOWER = 6193;
inline constexpr unsigned IDS_DL_BIN_FIRST = 6194;         // 6194 to 6209: bins 1 to 16
inline constexpr unsigned IDS_DL_FINISH_2 = 6398;
inline constexpr unsigned IDS_DL_FINISH_3 = 6399;
inline constexpr unsigned IDS_DL_BIN_STACKER = 6526;
inline constexpr unsigned IDS_DL_SAME_AS_FORM = 6606;
inline constexpr unsigned IDS_DL_FINISH_4 = 6717;          // 6717 to 6720
inline constexpr unsigned IDS_DL_OPTION_PUNCH2 = 6723;
inline constexpr unsigned IDS_DL_PAPERTYPE_19 = 6728;
inline constexpr unsigned IDS_DL_PAPERTYPE_HEAVY = 6752;   // shown for 6159 on some models
inline constexpr unsigned IDS_DL_PAPERTYPE_22 = 6763;

// Paper pictures: {landscape, portrait} pairs, and the scaling arrow.
inline constexpr unsigned IDB_DL_PAPER_A4_L = 5190;
inline constexpr unsigned IDB_DL_PAPER_OTHER_L = 5198;
inline constexpr unsigned IDB_DL_PAPER_OTHER_P = 5199;
inline constexpr unsigned IDB_DL_PAPER_ENV_DL_P = 5227;
inline constexpr unsigned IDB_DL_SCALE_ARROW = 5247;

// ---- VJKEW1DL: the PostScript UI's language DLL --------------------------------
// Dialog templates of the property pages, the strings of the message boxes
// by code and of the pages, the sheet's icon, and the controls of the paper
// page. The PostScript UI DLL loads them from VJKEW1DL by these ids.

inline constexpr unsigned IDD_PS_GRAPHICS = 300;
inline constexpr unsigned IDD_PS_PAPER = 301;
inline constexpr unsigned IDD_PS_POSTSCRIPT = 302;
inline constexpr unsigned IDD_PS_DOCFONTS = 303;
inline constexpr unsigned IDD_PS_FEATURES = 304;
inline constexpr unsigned IDD_PS_OPTIONS = 306;
inline constexpr unsigned IDD_PS_WEB = 308;
inline constexpr unsigned IDD_PS_STAMPS = 310;
inline constexpr unsigned IDD_PS_DEVICE_STAMPS = 311;
inline constexpr unsigned IDD_PS_COLOR = 312;
inline constexpr unsigned IDD_PS_FINISHING = 313;
inline constexpr unsigned IDD_PS_PRINT = 316;
inline constexpr unsigned IDD_PS_PROFILES = 317;
inline constexpr unsigned IDD_PS_ABOUT = 165;

inline constexpr unsigned IDI_PS_SHEET = 0xFA52;     // the sheet's icon
inline constexpr unsigned IDI_PS_ENVELOPE = 64010;   // the envelope form icon

inline constexpr unsigned IDS_PS_NUP_FIRST = 161;   // 161 to 168: 1, 2, 3, 4, 6, 9, 12, 16 pages per sheet
inline constexpr unsigned IDS_PS_STAMP_FIRST = 420;  // 420 to 428: the text-stamp messages
inline constexpr unsigned IDS_PS_CAPTION_ERROR = 500;
inline constexpr unsigned IDS_PS_CAPTION_STAMP = 501;
inline constexpr unsigned IDS_PS_UNKNOWN_ERROR = 502;
inline constexpr unsigned IDS_PS_WEB_LINK_ERROR = 503;
inline constexpr unsigned IDS_PS_NO_MEMORY = 601;
inline constexpr unsigned IDS_PS_NO_BROWSER = 603;
inline constexpr unsigned IDS_PS_FREQUENCY_RANGE = 711;
inline constexpr unsigned IDS_PS_ANGLE_RANGE = 713;
inline constexpr unsigned IDS_PS_CAPTION_SETTING = 714;
inline constexpr unsigned IDS_PS_COPIES_RANGE = 810;
inline constexpr unsigned IDS_PS_ADVPAPER_RANGE = 812;
inline constexpr unsigned IDS_PS_HOLD_NO_USER = 814;
inline constexpr unsigned IDS_PS_HOLD_PIN_SHORT = 816;
inline constexpr unsigned IDS_PS_HOLD_PIN_DIGITS = 818;
inline constexpr unsigned IDS_PS_OPTIONS_RANGE = 826;
inline constexpr unsigned IDS_PS_FAX_NUMBER = 1571;
inline constexpr unsigned IDS_PS_FAX_DATA = 1572;
inline constexpr unsigned IDS_PS_POSTER_OVERLAP = 1617;

// The page preview control: the face of its caption line (at most 31
// characters).
inline constexpr unsigned IDS_PS_PREVIEW_FONT = 806;
static_assert(IDS_PS_CAPTION_SETTING < IDS_PS_PREVIEW_FONT && IDS_PS_PREVIEW_FONT < IDS_PS_COPIES_RANGE);

// Controls of the paper page (template 301).
inline constexpr unsigned IDC_PS_BLACK_WHITE = 2050;
inline constexpr unsigned IDC_PS_PAPER_LABEL = 2350;
inline constexpr unsigned IDC_PS_PAPER = 2351;
inline constexpr unsigned IDC_PS_SOURCE_LABEL = 2352;
inline constexpr unsigned IDC_PS_SOURCE = 2353;
inline constexpr unsigned IDC_PS_ORIENT_FRAME = 2358;
inline constexpr unsigned IDC_PS_PORTRAIT = 2359;
inline constexpr unsigned IDC_PS_LANDSCAPE = 2360;
inline constexpr unsigned IDC_PS_MIRROR = 2361;
inline constexpr unsigned IDC_PS_ROTATE180 = 2362;
inline constexpr unsigned IDC_PS_DUPLEX_FRAME = 2370;
inline constexpr unsigned IDC_PS_DUPLEX_NONE = 2371;
inline constexpr unsigned IDC_PS_DUPLEX_LONG = 2372;
inline constexpr unsigned IDC_PS_DUPLEX_SHORT = 2373;
inline constexpr unsigned IDC_PS_COPIES_LABEL = 2375;
inline constexpr unsigned IDC_PS_COPIES = 2376;
inline constexpr unsigned IDC_PS_ADVANCED_PAPER = 2382;
inline constexpr unsigned IDC_PS_COPIES_RANGE = 2385;
inline constexpr unsigned IDC_PS_NUP = 2387;
inline constexpr unsigned IDC_PS_NUP_BORDERS = 2388;
inline constexpr unsigned IDC_PS_NUP_ORDER_LABEL = 2389;
inline constexpr unsigned IDC_PS_NUP_ACROSS = 2390;
inline constexpr unsigned IDC_PS_NUP_DOWN = 2391;
inline constexpr unsigned IDC_PS_PREVIEW = 2393;
inline constexpr unsigned IDC_PS_PRINTER_NUP = 2395;
inline constexpr unsigned IDC_PS_MEDIA_LABEL = 2396;
inline constexpr unsigned IDC_PS_MEDIA = 2397;
inline constexpr unsigned IDC_PS_PRINTER_NUP2 = 2398;
inline constexpr unsigned IDC_PS_REVERSE = 2403;
inline constexpr unsigned IDC_PS_MANUAL_DUPLEX = 2404;
inline constexpr unsigned IDC_PS_PRINTER_PICTURE_LABEL = 3001;
inline constexpr unsigned IDC_PS_PRINTER_PICTURE = 3002;
// The paper page's output destination with its file, user-name and PIN
// fields, and the frame between its lists.
inline constexpr unsigned IDC_PS_OUTPUT_LABEL = 2354;
inline constexpr unsigned IDC_PS_OUTPUT = 2355;
inline constexpr unsigned IDC_PS_FILE_LABEL = 2356;
inline constexpr unsigned IDC_PS_FILE = 2357;
inline constexpr unsigned IDC_PS_PAPER_FRAME = 2364;
inline constexpr unsigned IDC_PS_USER_LABEL = 2399;
inline constexpr unsigned IDC_PS_USER = 2400;
inline constexpr unsigned IDC_PS_PIN_LABEL = 2401;
inline constexpr unsigned IDC_PS_PIN = 2402;
// The advanced paper dialog the paper page opens, and the conflicts dialogs
// shown after a change and on apply.
inline constexpr unsigned IDD_PS_ADVANCED_PAPER = 2580;
inline constexpr unsigned IDD_PS_CONFLICTS = 305;
inline constexpr unsigned IDD_PS_APPLY_CONFLICTS = 315;

// The numeric field and the marked combo box: the unit names of the range
// errors, the unit check boxes of the dialogs that show them, and the
// conflict mark (mask NOTSIGN2, image NOTSIGN1).
inline constexpr unsigned IDS_PS_UNIT_INCHES = 701;
inline constexpr unsigned IDS_PS_UNIT_MILLIMETRES = 702;
inline constexpr unsigned IDC_PS_STAMP_INCHES = 242;
inline constexpr unsigned IDC_PS_POSTER_INCHES = 3147;

namespace res_ids_psui_check {

constexpr bool Distinct(const unsigned* ids, size_t n) {
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (ids[i] == ids[j]) return false;
  return true;
}

inline constexpr unsigned kTemplates[] = {IDD_PS_GRAPHICS, IDD_PS_PAPER,   IDD_PS_POSTSCRIPT, IDD_PS_DOCFONTS,
                                          IDD_PS_FEATURES, IDD_PS_OPTIONS, IDD_PS_WEB,        IDD_PS_STAMPS,
                                          IDD_PS_DEVICE_STAMPS, IDD_PS_COLOR, IDD_PS_FINISHING, IDD_PS_PRINT,
                                          IDD_PS_PROFILES, IDD_PS_ABOUT};
static_assert(Distinct(kTemplates, sizeof(kTemplates) / sizeof(kTemplates[0])));

inline constexpr unsigned kStrings[] = {
    IDS_PS_NUP_FIRST,       IDS_PS_STAMP_FIRST,     IDS_PS_CAPTION_ERROR,  IDS_PS_CAPTION_STAMP,
    IDS_PS_UNKNOWN_ERROR,   IDS_PS_WEB_LINK_ERROR,  IDS_PS_NO_MEMORY,      IDS_PS_NO_BROWSER,
    IDS_PS_FREQUENCY_RANGE, IDS_PS_ANGLE_RANGE,     IDS_PS_CAPTION_SETTING, IDS_PS_COPIES_RANGE,
    IDS_PS_ADVPAPER_RANGE,  IDS_PS_HOLD_NO_USER,    IDS_PS_HOLD_PIN_SHORT, IDS_PS_HOLD_PIN_DIGITS,
    IDS_PS_OPTIONS_RANGE,   IDS_PS_FAX_NUMBER,      IDS_PS_FAX_DATA,       IDS_PS_POSTER_OVERLAP};
static_assert(Distinct(kStrings, sizeof(kStrings) / sizeof(kStrings[0])));
static_assert(IDS_PS_NUP_FIRST + 7 < IDS_PS_STAMP_FIRST && IDS_PS_STAMP_FIRST + 8 < IDS_PS_CAPTION_ERROR);

inline constexpr unsigned kPaperControls[] = {
    IDC_PS_BLACK_WHITE,  IDC_PS_PAPER_LABEL,  IDC_PS_PAPER,        IDC_PS_SOURCE_LABEL, IDC_PS_SOURCE,
    IDC_PS_ORIENT_FRAME, IDC_PS_PORTRAIT,     IDC_PS_LANDSCAPE,    IDC_PS_MIRROR,       IDC_PS_ROTATE180,
    IDC_PS_DUPLEX_FRAME, IDC_PS_DUPLEX_NONE,  IDC_PS_DUPLEX_LONG,  IDC_PS_DUPLEX_SHORT, IDC_PS_COPIES_LABEL,
    IDC_PS_COPIES,       IDC_PS_ADVANCED_PAPER, IDC_PS_COPIES_RANGE, IDC_PS_NUP,        IDC_PS_NUP_BORDERS,
    IDC_PS_NUP_ORDER_LABEL, IDC_PS_NUP_ACROSS, IDC_PS_NUP_DOWN,    IDC_PS_PREVIEW,      IDC_PS_PRINTER_NUP,
    IDC_PS_MEDIA_LABEL,  IDC_PS_MEDIA,        IDC_PS_PRINTER_NUP2, IDC_PS_REVERSE,      IDC_PS_MANUAL_DUPLEX,
    IDC_PS_PRINTER_PICTURE_LABEL, IDC_PS_PRINTER_PICTURE};
static_assert(Distinct(kPaperControls, sizeof(kPaperControls) / sizeof(kPaperControls[0])));

}  // namespace res_ids_psui_check

// ---- Compile-time checks -------------------------------------------------------

namespace res_ids_check {

// True when no value of the list appears twice.
template <size_t N>
constexpr bool AllDistinct(const unsigned (&ids)[N]) {
  for (size_t i = 0; i < N; ++i)
    for (size_t j = i + 1; j < N; ++j)
      if (ids[i] == ids[j]) return false;
  return true;
}

inline constexpr unsigned kPclUiStrings[] = {kModelNameBase, IDS_ALIAS_GRAPHICMODE, IDS_ALIAS_METASPOOL,
                                             IDS_INI_UPDATE_FAILED, IDS_INI_UPDATE_CONTROL, IDS_INI_ADDITIONAL_FONTS,
                                             IDS_DA_PERMISSION_VALUE,
                                             IDS_DA_SHEET_CAPTION, IDS_DA_DIALOGDLL_MISSING};
static_assert(AllDistinct(kPclUiStrings));

inline constexpr unsigned kTableTypes[] = {
    RT_PCL_FONTMETRICS, RT_PCL_SOURCES,   RT_PCL_MODELREC,   RT_PCL_RESOLUTIONS, RT_PCL_GRAPHICSMODE,
    RT_PCL_DARKNESS,    RT_PCL_SMOOTHING, RT_PCL_RESIDENTFONTS, RT_PCL_TRAYMEDIA, RT_PCL_MEDIADETAIL,
    RT_PCL_CHARSETS,    RT_PCL_OPTTRAYS,  RT_PCL_BINS,       RT_PCL_CUSTOMLIMITS, RT_PCL_DARKNESS2};
static_assert(AllDistinct(kTableTypes));

inline constexpr unsigned kLanguageStrings[] = {
    IDS_DL_PROFILEDLL_MISSING, IDS_DL_WARNING_TWO_ARGS, IDS_DL_ERROR_CAPTION,  IDS_DL_ERROR_PART_FIRST,
    IDS_DL_SUMMARY_NAME_FIRST, IDS_DL_TRAY_AUTO,        IDS_DL_TRAY_UPPER,     IDS_DL_TRAY_LOWER,
    IDS_DL_TRAY_ENVELOPE,      IDS_DL_TRAY_MANUAL,      IDS_DL_TRAY_ENVMANUAL, IDS_DL_TRAY_4,
    IDS_DL_TRAY_3,             IDS_DL_TRAY_5,           IDS_DL_TRAY_LCT,       IDS_DL_TRAY_MULTI,
    IDS_DL_TRAY_6,             IDS_DL_TRAY_7,           IDS_DL_TRAY_CASSETTE,  IDS_DL_TRAY_DEFAULT,
    IDS_DL_PAPER_FIRST,        IDS_DL_DOCEVENT_TEXT,    IDS_DL_DOCEVENT_CAPTION, IDS_DL_PROFILE_FACTORY,
    IDS_DL_PROFILE_INSTALLED,  IDS_DL_PAPER_FOLIO,      IDS_DL_PAPER_STATEMENT, IDS_DL_PAPER_259,
    IDS_DL_PAPER_TABLOID};
static_assert(AllDistinct(kLanguageStrings));

// The ranges named by a first id must not run into the next single ids.
static_assert(IDS_DL_ERROR_PART_FIRST + 9 < IDS_DL_SUMMARY_NAME_FIRST);
static_assert(IDS_DL_SUMMARY_NAME_FIRST + 7 < IDS_DL_TRAY_AUTO);
static_assert(IDS_DL_TRAY_CASSETTE < IDS_DL_PAPER_FIRST && IDS_DL_PAPER_FIRST + 16 < IDS_DL_TRAY_DEFAULT);
static_assert(IDS_DL_PAPER_259 + 3 < IDS_DL_PAPER_TABLOID);

inline constexpr unsigned kLanguageBitmaps[] = {IDB_DL_JOBEND_1, IDB_DL_JOBEND_2, IDB_DL_JOBEND_3};
static_assert(AllDistinct(kLanguageBitmaps));

inline constexpr unsigned kDialogPages[] = {IDD_DL_SETUP,    IDD_DL_PAPER,   IDD_DL_GRAPHICS,   IDD_DL_FONTS,
                                            IDD_DL_OVERLAYS, IDD_DL_COLOR,   IDD_DL_ADVCOLOR,   IDD_DL_CONFIGS,
                                            IDD_DL_WEB,      IDD_DL_ABOUT,   IDD_DL_DEVICE,     IDD_DL_USERCUST,
                                            IDD_DL_DEVICE_ABOUT};
static_assert(AllDistinct(kDialogPages));
inline constexpr unsigned kPaperPageControls[] = {
    IDC_PAPER_MODE_GROUP,  IDC_PAPER_OUTPUT_TEXT,  IDC_PAPER_FINISH_TEXT,  IDC_PAPER_PICTURE,
    IDC_PAPER_ARROW,       IDC_PAPER_OUT_PICTURE,  IDC_PAPER_PICTURE_FRAME, IDC_PAPER_SCALING_BOX,
    IDC_PAPER_SOURCE_GROUP, IDC_PAPER_TYPE_LABEL,  IDC_PAPER_TYPE,         IDC_PAPER_SIZE_LABEL,
    IDC_PAPER_SIZE,        IDC_PAPER_SOURCE_LABEL, IDC_PAPER_SOURCE,       IDC_PAPER_BY_TYPE,
    IDC_PAPER_BY_SOURCE,   IDC_PAPER_FINISH_LABEL, IDC_PAPER_FINISH,       IDC_PAPER_BIN,
    IDC_PAPER_FINISH_GROUP, IDC_PAPER_BIN_LABEL,   IDC_PAPER_PUNCH_LABEL,  IDC_PAPER_PUNCH,
    IDC_PAPER_OUTSIZE_LABEL, IDC_PAPER_OUTSIZE,    IDC_PAPER_FINISH3_LABEL, IDC_PAPER_FINISH3};
static_assert(AllDistinct(kPaperPageControls));
inline constexpr unsigned kPaperPageStrings[] = {
    IDS_DL_OPTION_NONE, IDS_DL_OPTION_ON,   IDS_DL_OPTION_PUNCH3, IDS_DL_FINISH_1,     IDS_DL_PAPERTYPE_FIRST,
    IDS_DL_BIN_UPPER,   IDS_DL_BIN_LOWER,   IDS_DL_BIN_FIRST,     IDS_DL_FINISH_2,     IDS_DL_FINISH_3,
    IDS_DL_BIN_STACKER, IDS_DL_SAME_AS_FORM, IDS_DL_FINISH_4,     IDS_DL_OPTION_PUNCH2, IDS_DL_PAPERTYPE_19,
    IDS_DL_PAPERTYPE_HEAVY, IDS_DL_PAPERTYPE_22};
static_assert(AllDistinct(kPaperPageStrings));
static_assert(IDS_DL_PAPERTYPE_FIRST + 16 == IDS_DL_PAPERTYPE_USER6 && IDS_DL_PAPERTYPE_USER6 < IDS_DL_BIN_UPPER);
static_assert(IDS_DL_BIN_FIRST + 15 < IDS_DL_FINISH_2);

}  // namespace res_ids_check
