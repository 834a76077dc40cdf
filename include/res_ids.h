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
// The INI section of the driver-file actions.
inline constexpr unsigned IDS_INI_SETUP_SECTION = 15007;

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
                                             IDS_INI_SETUP_SECTION};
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

}  // namespace res_ids_check
