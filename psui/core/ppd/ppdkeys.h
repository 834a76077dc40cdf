// The PPD keyword table (87 keywords with handler, predefined UI group and
// rules for option and value), its hash look-up, the entry interpreter and
// the creation of UI groups and options shared by the keyword handlers.
#pragma once

#include "psui/core/ppd/ppdread.h"

typedef LONG (*KEYWORDPROC)(PPDOBJ* ppd, PARSEROBJ* parser);

// Keyword table flags: bits 0-2 the accepted value kind, then the option and
// repeat bits.
inline constexpr WORD KWF_ANY = 0;
inline constexpr WORD KWF_QUOTED = 1;
inline constexpr WORD KWF_QUOTED_OR_TEXT = 2;
inline constexpr WORD KWF_TEXT = 4;
inline constexpr WORD KWF_KIND_MASK = 7;
inline constexpr WORD KWF_OPTION = 0x08;
inline constexpr WORD KWF_REPEAT = 0x10;

struct KEYWORDENTRY {
  const char* keyword;
  KEYWORDPROC handler;
  WORD group;  // 0-6 a predefined UI group, 7 none
  WORD flags;
};

// Predefined UI group info: keyword, option record size, UI type, index.
struct UIGRPINFO {
  const char* keyword;
  DWORD optionSize;
  WORD uiType;
  WORD index;
};

extern const KEYWORDENTRY keywordTable[KEYWORD_COUNT];

// Clears the handled marks of this parse.
void InitKeywordTable(PARSEROBJ* parser);
// h = (h * 2) XOR byte over the text, from 0.
DWORD HashKeyword(const char* text);
// The table entry for a keyword (every keyword beginning with "QKEXT" finds
// the QKEXT entry), or null.
const KEYWORDENTRY* SearchKeyword(const char* keyword);
// -3 when the entry's option or value kind breaks the table entry's rules.
LONG CheckKeywordParams(const KEYWORDENTRY* entry, const PARSEROBJ* parser);
// TRUE when a once-only keyword was already handled in this parse.
BOOL CheckKeywordDuplicates(const KEYWORDENTRY* entry, const PARSEROBJ* parser);
// Interprets the parser's current entry into the object: the handler's result
// code, 0 for an ignored entry, -3 for an entry that breaks its rules.
LONG PPDOBJ_InterpretEntry(PPDOBJ* ppd, PARSEROBJ* parser);

// 0-6 for the seven predefined group keywords (exact), 7 otherwise.
WORD GetUiGroupIndex(const char* keyword);
// The group info for an index; above 6 the keyword is tried first.
void GetUiGroupInfo(UIGRPINFO* info, WORD index, const char* keyword);
// Finds or creates the group (predefined index or keyword) and gives it the
// hidden flag when it is PageSize, InputSlot, ManualFeed, Duplex or
// Resolution. The parser's list index finds and appends it. 0 or -4.
LONG CreateUiGroup(PPDOBJ* ppd, PARSEROBJ* parser, WORD index, const char* keyword, UIGROUP** out);
// Finds or creates the option named by the entry's option keyword in the
// group of the entry's keyword (or predefined `index`); a found option
// without translation takes the entry's. 0, -3 (empty option) or -4.
LONG CreateUiOption(PPDOBJ* ppd, PARSEROBJ* parser, WORD index, UIOPTION** out);
// The group of that keyword in the object, or null.
UIGROUP* FindUiGroup(PPDOBJ* ppd, const char* keyword);
// The parser's list index bound to the object (its lists read when it was
// bound to another), or null when memory ran out.
LISTINDEX* ParseListIndex(PPDOBJ* ppd, PARSEROBJ* parser);

// The DEVMODE paper number of a PageSize keyword (0 when unknown) and the
// DEVMODE bin number of an InputSlot keyword (0xFFFD when unknown).
WORD GetWinPaperSizeIndex(const char* keyword);
WORD GetWinBinIndex(const char* keyword);

// Builds the font directory from the font list after a parse. 0 or -4.
LONG CreateFontDir(PPDOBJ* ppd);
// Replaces the font directory of an unpacked object by the level-3 font set
// of the font resource DLL (raw data resource 1: a 32-bit count, then from
// byte 8 the {metric, flags} pairs) and sets the non-Latin-1 field. Nothing
// changes without the resource, without a directory, or when the resource
// is shorter than its count says.
void GetPS2Fonts(PPDOBJ* ppd, HMODULE fontRes);
