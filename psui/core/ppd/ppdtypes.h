// The records of the parsed PPD object: the PPDOBJ head, UI groups and their
// option records by group, extension records, fonts, order dependencies and
// UI constraints, with their 32-bit layouts (pointers are 4 bytes; in a packed
// block every pointer field holds an offset from the start of the block).
#pragma once

#include <cstddef>

#include "win/windef.h"

// A PS real: fixed point with 8 fraction bits (value x 256), in points for
// sizes. Never negative: the readers store a negative number as 0.
typedef DWORD PSREAL;

// Result codes shared by the whole parser.
inline constexpr LONG PPDERR_OK = 0;
inline constexpr LONG PPDERR_EOF = -1;
inline constexpr LONG PPDERR_NOT_MINE = -2;
inline constexpr LONG PPDERR_SYNTAX = -3;
inline constexpr LONG PPDERR_MEMORY = -4;

// The group indices of the seven predefined UI groups; 7 is any other group.
enum : WORD {
  UIGRP_PAGESIZE = 0,
  UIGRP_INPUTSLOT = 1,
  UIGRP_MANUALFEED = 2,
  UIGRP_DUPLEX = 3,
  UIGRP_COLLATE = 4,
  UIGRP_RESOLUTION = 5,
  UIGRP_VMOPTION = 6,
  UIGRP_OTHER = 7,
};

// UIGROUP flags.
inline constexpr WORD UIGF_PAGERGN_ALL_TRUE = 1;
inline constexpr WORD UIGF_PAGERGN_ALL_FALSE = 2;
inline constexpr WORD UIGF_JCL = 4;
inline constexpr WORD UIGF_HIDDEN = 8;

// The head of every list item: groups, options, fonts, order dependencies
// and constraints.
struct LISTITEM {
  LISTITEM* link;
  PSTR keyword;
  DWORD hash;
};
static_assert(sizeof(LISTITEM) == 12);

// Per-option extension data from a QKEXT entry (36 bytes). Counts are 32-bit
// fields of which the packed form keeps the low 16 bits.
struct EXTOPTION {
  PDWORD drvCfg;
  DWORD drvCfgCount;
  PSTR bidi;
  PDWORD bitmap;
  DWORD bitmapCount;
  PDWORD resource;
  DWORD resourceCount;
  DWORD trayFlags;  // bit 0: FaceUp
  PSTR optFeat;
};
static_assert(sizeof(EXTOPTION) == 36);
static_assert(offsetof(EXTOPTION, optFeat) == 32);

// The option record of any group but PageSize, InputSlot, Resolution and
// VMOption (24 bytes); also the common head of every option record.
struct UIOPTION {
  LISTITEM head;
  PSTR translation;
  PSTR invocation;  // PageSize options: the extension record lives here
  EXTOPTION* ext;
};
static_assert(sizeof(UIOPTION) == 24);

// A PageSize option (56 bytes); sizes and the imageable area in PS reals.
struct MEDIAOPTION {
  LISTITEM head;
  PSTR translation;
  EXTOPTION* ext;
  PSTR pageSizeCode;
  PSTR pageRegionCode;
  PSREAL width;
  PSREAL height;
  PSREAL left;
  PSREAL bottom;
  PSREAL right;
  PSREAL top;
  WORD paperNumber;  // DEVMODE paper number, 0 when unknown
  WORD unused;
};
static_assert(sizeof(MEDIAOPTION) == 56);
static_assert(offsetof(MEDIAOPTION, paperNumber) == 52);

// An InputSlot option (32 bytes).
struct SLOTOPTION {
  LISTITEM head;
  PSTR translation;
  PSTR invocation;
  EXTOPTION* ext;
  DWORD requiresPageRegion;
  WORD binNumber;  // DEVMODE bin number, 0xFFFD when unknown
  WORD unused;
};
static_assert(sizeof(SLOTOPTION) == 32);

// A Resolution option (48 bytes).
struct RESOPTION {
  LISTITEM head;
  PSTR translation;
  PSTR invocation;  // from Resolution
  EXTOPTION* ext;
  PSTR jclCode;     // from JCLResolution
  PSTR setResCode;  // from SetResolution
  DWORD flag;
  WORD factor;
  WORD unused;
  PSREAL screenAngle;
  PSREAL screenFreq;
};
static_assert(sizeof(RESOPTION) == 48);
static_assert(offsetof(RESOPTION, screenFreq) == 44);

// A VMOption option (28 bytes).
struct MEMOPTION {
  LISTITEM head;
  PSTR translation;
  PSTR invocation;  // from InstalledMemory
  EXTOPTION* ext;
  DWORD memory;     // from VMOption
};
static_assert(sizeof(MEMOPTION) == 28);

// A UI group (feature) with its options (44 bytes).
struct UIGROUP {
  LISTITEM head;
  PSTR translation;
  union {
    PSTR defaultKeyword;  // while parsing
    DWORD defaultIndex;   // once packed
  };
  DWORD optionSize;
  WORD groupIndex;
  WORD flags;
  WORD uiType;      // PickOne 1, PickMany 2, Boolean 0
  WORD classIndex;  // position among the document or installable groups
  DWORD installable;
  WORD category;    // OpenGroup category
  WORD unused;
  UIOPTION* options;
};
static_assert(sizeof(UIGROUP) == 44);
static_assert(offsetof(UIGROUP, defaultIndex) == 16);
static_assert(offsetof(UIGROUP, classIndex) == 30);
static_assert(offsetof(UIGROUP, options) == 40);

// A font of the PPD's Font entries (28 bytes).
struct FONTREC {
  LISTITEM head;  // keyword: the PostScript font name
  PSTR translation;
  WORD encoding;
  WORD charSet;
  DWORD metric;  // metric resource id in the low half
  DWORD flags;
};
static_assert(sizeof(FONTREC) == 28);

struct FONTDIRENTRY {
  DWORD metric;
  DWORD flags;
};
// The font directory; its entries follow it.
struct FONTDIR {
  DWORD count;
  FONTDIRENTRY* entries;
};
static_assert(sizeof(FONTDIR) == 8);

// An order dependency while parsing; the feature keyword lives after it.
struct ORDERDEP {
  LISTITEM head;
  PSTR option;
  PSREAL order;
  WORD section;
  WORD unused;
};
static_assert(sizeof(ORDERDEP) == 24);

// A UI constraint while parsing; the first keyword lives after it.
struct UICONSTRAINT {
  LISTITEM head;
  PSTR option1;
  PSTR keyword2;
  PSTR option2;
};
static_assert(sizeof(UICONSTRAINT) == 24);

// The packed tables: a {count, entry size} head followed by the entries.
struct PPDTABLE {
  WORD count;
  WORD entrySize;
};
struct ORDERDEPENTRY {
  WORD group;
  WORD option;  // 255: no option
  PSREAL order;
  WORD section;
  WORD zero;
};
static_assert(sizeof(ORDERDEPENTRY) == 12);
struct CONSTRAINTENTRY {
  WORD group1;  // 0xFFFF: the entry is unusable
  WORD option1; // 255: any option
  WORD group2;
  WORD option2;
};
static_assert(sizeof(CONSTRAINTENTRY) == 8);

inline ORDERDEPENTRY* OrderDepEntries(PPDTABLE* table) {
  return reinterpret_cast<ORDERDEPENTRY*>(reinterpret_cast<PBYTE>(table) + 4);
}
inline CONSTRAINTENTRY* ConstraintEntries(PPDTABLE* table) {
  return reinterpret_cast<CONSTRAINTENTRY*>(reinterpret_cast<PBYTE>(table) + 4);
}

// One custom page size parameter (16 bytes).
struct CUSTOMPARAM {
  DWORD order;
  WORD type;  // int 0, real 1, points 2
  WORD unused;
  PSREAL minimum;
  PSREAL maximum;
};
static_assert(sizeof(CUSTOMPARAM) == 16);
enum { CUSTOM_WIDTH, CUSTOM_HEIGHT, CUSTOM_WIDTHOFFSET, CUSTOM_HEIGHTOFFSET, CUSTOM_ORIENTATION };

struct BLOCKOBJ;
typedef BLOCKOBJ* HEAPOBJ;  // the cell that holds the head of the block list

// The parsed PPD (380 bytes while parsing; the first 356 are the packed head).
struct PPDOBJ {
  DWORD packedSize;
  PWSTR ppdPath;
  PSTR nickName;
  WORD version;
  WORD crc;
  WORD protocols;
  WORD landscape;
  WORD ttRasterizer;
  WORD unusedBeforeType42;
  DWORD type42;
  WORD language;
  WORD unusedBeforeThroughput;
  DWORD throughput;
  DWORD nonLatin1;
  DWORD noLogo;
  DWORD freeVm;
  DWORD languageLevel;
  PSTR fileVersion;
  PSTR password;
  PSTR exitServer;
  DWORD jobTimeout;
  DWORD waitTimeout;
  DWORD colorDevice;
  DWORD nupDevice;
  DWORD reversePortrait;
  DWORD featureFlags;
  DWORD printPsError;
  DWORD customPageSize;
  DWORD hwMarginsGiven;
  PSREAL hwMargins[4];  // left, bottom, right, top
  DWORD customByMaker;
  PSTR customCode;
  CUSTOMPARAM customParams[5];
  PSREAL maxMediaWidth;
  PSREAL maxMediaHeight;
  PSTR bitmapDll;
  DWORD bitmapId;
  WORD extensions;
  WORD resKeyword;
  PSREAL screenAngle;
  PSREAL screenFreq;
  PSTR jclBegin;
  PSTR jclEnd;
  PSTR jclToPs;
  PSTR prtFamilyId;
  PSTR modelSizeId;
  DWORD manualDuplex;
  DWORD inputFaceUp;
  DWORD outputFaceUp;
  PSTR duplexFront;
  PSTR duplexBack;
  DWORD straightPath;
  PSTR jclColorModelBW;
  PSTR jclColorModelColor;
  PSTR colorModelBW;
  PSTR colorModelColor;
  PSTR webModelId;
  DWORD advancedColor;
  WORD docGroups;
  WORD instGroups;
  UIGROUP* groups;
  UIGROUP* predefined[7];
  union {
    ORDERDEP* orderDepList;  // while parsing
    PPDTABLE* orderDeps;     // packed
  };
  union {
    UICONSTRAINT* constraintList;  // while parsing
    PPDTABLE* constraints;         // packed
  };
  FONTDIR* fontDir;
  FILETIME ppdTime;
  // Parse-time fields: not part of a packed block.
  DWORD unusedBeforeHeap;
  HEAPOBJ* heap;
  UIGROUP* openGroup;
  DWORD installableSection;
  WORD category;
  WORD unusedAfterCategory;
  FONTREC* fontList;
};
static_assert(sizeof(PPDOBJ) == 380);
static_assert(offsetof(PPDOBJ, version) == 12);
static_assert(offsetof(PPDOBJ, type42) == 24);
static_assert(offsetof(PPDOBJ, fileVersion) == 52);
static_assert(offsetof(PPDOBJ, customCode) == 120);
static_assert(offsetof(PPDOBJ, customParams) == 124);
static_assert(offsetof(PPDOBJ, maxMediaWidth) == 204);
static_assert(offsetof(PPDOBJ, extensions) == 220);
static_assert(offsetof(PPDOBJ, jclBegin) == 232);
static_assert(offsetof(PPDOBJ, duplexFront) == 264);
static_assert(offsetof(PPDOBJ, webModelId) == 292);
static_assert(offsetof(PPDOBJ, docGroups) == 300);
static_assert(offsetof(PPDOBJ, groups) == 304);
static_assert(offsetof(PPDOBJ, predefined) == 308);
static_assert(offsetof(PPDOBJ, orderDeps) == 336);
static_assert(offsetof(PPDOBJ, fontDir) == 344);
static_assert(offsetof(PPDOBJ, ppdTime) == 348);
static_assert(offsetof(PPDOBJ, heap) == 360);
static_assert(offsetof(PPDOBJ, fontList) == 376);

// The size of the packed head, and the version of the packed form.
inline constexpr DWORD PPD_PACKED_HEAD = 356;
inline constexpr WORD PPD_PACKED_VERSION = 56;
