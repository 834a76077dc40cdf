// The keyword handlers that fill the PPD object's head: booleans, feature
// bits, integers, PS reals, strings, word tables and word lists, and the
// maker's colour-model and manual-duplex keywords.
#include <cstring>

#include "psui/core/ppd/ppdprocs.h"

namespace {

// The values are single bits because OrWords combines them: "BCP TBCP" gives 2 | 4 = 6.
constexpr STRTABLE kProtocols[] = {{"PJL", 1}, {"BCP", 2}, {"TBCP", 4}, {"SIC", 8}, {nullptr, 0}};
// These numbers share one field with kLanguages, where "English" is 1 like "ISOLatin1" and
// "Japanese" is 2 like "JIS83-RKSJ". A new number has to suit both tables.
constexpr STRTABLE kEncodings[] = {{"ISOLatin1", 1}, {"JIS83-RKSJ", 2}, {"MacStandard", 3},
                                   {"WindowsANSI", 4}, {"None", 0}, {nullptr, 5}};
constexpr STRTABLE kLanguages[] = {
    {"English", 1}, {"Danish", 1}, {"Dutch", 1},   {"Finnish", 1}, {"French", 1},   {"German", 1},
    {"Italian", 1}, {"Norwegian", 1}, {"Portuguese", 1}, {"Spanish", 1}, {"Swedish", 1}, {"Chinese", 0},
    {"Japanese", 2}, {"Polish", 0}, {"Russian", 0}, {nullptr, 5}};
constexpr STRTABLE kRasterizers[] = {{"None", 0}, {"Accept68k", 1}, {"Type42", 2}, {"TrueImage", 3}, {nullptr, 4}};
constexpr STRTABLE kOrientations[] = {{"Any", 0}, {"Plus90", 1}, {"Minus90", 2}, {nullptr, 3}};
constexpr STRTABLE kExtensions[] = {{"DPS", 1}, {"CMYK", 2}, {"Composite", 4}, {"FileSystem", 8}, {nullptr, 0}};

// The result of GetBooleanValue is not passed on, so a value that is not a boolean does not count
// as a dropped entry.
LONG StoreBoolean(DWORD* field, const PARSEROBJ* parser) {
  GetBooleanValue(field, parser->value.text);
  return PPDERR_OK;
}

// Bits are only ever added: a false value leaves the flags as they are and does not clear a bit
// set by an earlier entry.
LONG SetFeatureBit(PPDOBJ* ppd, const PARSEROBJ* parser, DWORD bit) {
  DWORD on = 0;
  GetBooleanValue(&on, parser->value.text);
  if (on) ppd->featureFlags |= bit;
  return PPDERR_OK;
}

// The number is read into a local first, so a malformed value drops the entry and leaves the field
// alone. A bad wait timeout, for example, keeps the default of 240.
LONG StoreInteger(DWORD* field, const PARSEROBJ* parser) {
  DWORD n = 0;
  if (GetIntegerValue(&n, parser->value.text) != PPDERR_OK) return PPDERR_SYNTAX;
  *field = n;
  return PPDERR_OK;
}

// Works like StoreInteger but for PS reals, so a malformed screen angle or frequency leaves the
// default from PPDOBJ_SetDefaults in force.
LONG StoreReal(PSREAL* field, const PARSEROBJ* parser) {
  PSREAL n = 0;
  if (GetRealValue(&n, parser->value.text) != PPDERR_OK) return PPDERR_SYNTAX;
  *field = n;
  return PPDERR_OK;
}

// The copy is made on the object's heap and lives as long as the object, so nobody frees these
// strings singly. VALUE_QUOTED is the only difference from StoreRawString.
LONG StoreHexString(PPDOBJ* ppd, PSTR* field, const PARSEROBJ* parser) {
  return GetStringValue(field, &parser->value, ppd->heap, VALUE_QUOTED);
}

LONG StoreRawString(PPDOBJ* ppd, PSTR* field, const PARSEROBJ* parser) {
  return GetStringValue(field, &parser->value, ppd->heap, VALUE_TEXT);
}

// A 16-bit field from a word table; an unknown word changes nothing.
LONG StoreWord(WORD* field, const STRTABLE* table, const PARSEROBJ* parser) {
  WORD value = 0;
  if (SearchStringTable(table, parser->value.text, &value)) *field = value;
  return PPDERR_OK;
}

// ORs the value of every known word of the value into a 16-bit field; CMYK
// also marks a colour device.
LONG OrWords(PPDOBJ* ppd, WORD* field, const STRTABLE* table, const PARSEROBJ* parser) {
  // For the extensions table, "CMYK FileSystem" adds 2 and 8, giving 10, and sets colorDevice to
  // 1. Bits from earlier entries stay, and unknown words are passed over.
  const char* cursor = parser->value.text;
  CHAR word[40];
  while (GetWordStr(&cursor, sizeof(word), word) > 0) {
    WORD value = 0;
    if (SearchStringTable(table, word, &value)) *field = static_cast<WORD>(*field | value);
    // The helper serves two tables, so the table's address tells whether the word is an extension;
    // the same word in a protocol list must not mark a colour device.
    if (table == kExtensions && strcmp(word, "CMYK") == 0) ppd->colorDevice = 1;
  }
  return PPDERR_OK;
}

}  // namespace

// Returning PPDERR_OK makes a keyword count as handled although nothing is stored, so it does not
// appear among the dropped entries.
LONG NullProc(PPDOBJ*, PARSEROBJ*) { return PPDERR_OK; }
// The entry is accepted, but no other text is opened or read from here.
LONG IncludeProc(PPDOBJ*, PARSEROBJ*) { return PPDERR_OK; }

// This field has a second writer: OrWords sets it to 1 for the CMYK extension. With both present,
// the entry read last decides.
LONG ColorDeviceProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreBoolean(&ppd->colorDevice, p); }
LONG NonLatin1Proc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreBoolean(&ppd->nonLatin1, p); }
LONG NupDeviceProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreBoolean(&ppd->nupDevice, p); }
LONG ReversePortraitProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreBoolean(&ppd->reversePortrait, p); }
LONG NoLogoProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreBoolean(&ppd->noLogo, p); }
LONG PrintPsErrorProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreBoolean(&ppd->printPsError, p); }
LONG AdvancedColorProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreBoolean(&ppd->advancedColor, p); }
// Shares featureFlags with CartridgeProc, bit 1 here and bit 2 there, so a device with both ends
// up with 3.
LONG StatusWinProc(PPDOBJ* ppd, PARSEROBJ* p) { return SetFeatureBit(ppd, p, 1); }
LONG CartridgeProc(PPDOBJ* ppd, PARSEROBJ* p) { return SetFeatureBit(ppd, p, 2); }

// Level 1 stays in force when the entry is absent or its number cannot be read.
LONG LanguageLevelProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreInteger(&ppd->languageLevel, p); }
LONG Type42Proc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreInteger(&ppd->type42, p); }
LONG JobTimeoutProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreInteger(&ppd->jobTimeout, p); }
LONG WaitTimeoutProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreInteger(&ppd->waitTimeout, p); }
LONG FreeVmProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreInteger(&ppd->freeVm, p); }
LONG ThroughputProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreInteger(&ppd->throughput, p); }
LONG BitmapIDProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreInteger(&ppd->bitmapId, p); }

// Sets the angle for the whole device; ResScreenAngleProc keeps a separate one in each resolution
// option.
LONG ScreenAngleProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreReal(&ppd->screenAngle, p); }
LONG ScreenFreqProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreReal(&ppd->screenFreq, p); }
LONG MaxMediaWidthProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreReal(&ppd->maxMediaWidth, p); }
LONG MaxMediaHeightProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreReal(&ppd->maxMediaHeight, p); }

LONG NickNameProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreHexString(ppd, &ppd->nickName, p); }
LONG PpdFileVersionProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreHexString(ppd, &ppd->fileVersion, p); }
LONG JclBeginProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreHexString(ppd, &ppd->jclBegin, p); }
LONG JclEndProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreHexString(ppd, &ppd->jclEnd, p); }
LONG JclToPsProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreHexString(ppd, &ppd->jclToPs, p); }
LONG PrtFamilyIDProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreHexString(ppd, &ppd->prtFamilyId, p); }
LONG ModelSizeIDProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreHexString(ppd, &ppd->modelSizeId, p); }
LONG WebModelIDProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreHexString(ppd, &ppd->webModelId, p); }
LONG BitmapDLLProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreHexString(ppd, &ppd->bitmapDll, p); }
// The server code and the password are taken with VALUE_TEXT, like the invocations of the options,
// whereas the strings above use VALUE_QUOTED.
LONG ExitServerProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreRawString(ppd, &ppd->exitServer, p); }
LONG PasswordProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreRawString(ppd, &ppd->password, p); }

// Writes the field even when LanguageVersionProc has already filled it, so a known encoding wins
// whichever entry comes first.
LONG LanguageEncodingProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreWord(&ppd->language, kEncodings, p); }
LONG TTRasterizerProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreWord(&ppd->ttRasterizer, kRasterizers, p); }
LONG LsOrientationProc(PPDOBJ* ppd, PARSEROBJ* p) { return StoreWord(&ppd->landscape, kOrientations, p); }
LONG ProtocolsProc(PPDOBJ* ppd, PARSEROBJ* p) { return OrWords(ppd, &ppd->protocols, kProtocols, p); }
LONG ExtensionsProc(PPDOBJ* ppd, PARSEROBJ* p) { return OrWords(ppd, &ppd->extensions, kExtensions, p); }

LONG LanguageVersionProc(PPDOBJ* ppd, PARSEROBJ* p) {
  // The language name is only a fallback for a missing encoding. After "JIS83-RKSJ" the field is 2
  // and "English" changes nothing; after the encoding "None" it is 0 and "English" sets it to 1.
  if (ppd->language != 0) return PPDERR_OK;
  return StoreWord(&ppd->language, kLanguages, p);
}

// One handler serves four keywords and picks the field by the exact keyword text. The JCL pair is
// read as quoted strings, the other pair as plain text.
LONG ColorModelProc(PPDOBJ* ppd, PARSEROBJ* p) {
  const char* keyword = p->keyword.text;
  if (strcmp(keyword, "JCLQKColorModelBW") == 0) return StoreHexString(ppd, &ppd->jclColorModelBW, p);
  if (strcmp(keyword, "JCLQKColorModelColor") == 0) return StoreHexString(ppd, &ppd->jclColorModelColor, p);
  if (strcmp(keyword, "QKColorModelBW") == 0) return StoreRawString(ppd, &ppd->colorModelBW, p);
  if (strcmp(keyword, "QKColorModelColor") == 0) return StoreRawString(ppd, &ppd->colorModelColor, p);
  // This code does more than drop the entry: PPDOBJ_ParseBytes goes on only after PPDERR_SYNTAX,
  // so the whole parse fails. A further keyword routed to this handler therefore needs its own
  // branch above.
  return PPDERR_NOT_MINE;
}

LONG ManualDuplexProcedureProc(PPDOBJ* ppd, PARSEROBJ* p) {
  const char* keyword = p->keyword.text;
  LONG result;
  if (strcmp(keyword, "QKManualDuplex") == 0) {
    // Both marks are looked for anywhere in the value, so one entry can set either or both. They
    // are only set, so a value without them does not undo an earlier one.
    if (strstr(p->value.text, "DefInputTray:FaceUp") != nullptr) ppd->inputFaceUp = 1;
    if (strstr(p->value.text, "DefOutputTray:FaceUp") != nullptr) ppd->outputFaceUp = 1;
    result = PPDERR_OK;
  } else if (strcmp(keyword, "QKManualDuplexFront") == 0) {
    result = StoreHexString(ppd, &ppd->duplexFront, p);
  } else if (strcmp(keyword, "QKManualDuplexBack") == 0) {
    result = StoreHexString(ppd, &ppd->duplexBack, p);
  } else if (strcmp(keyword, "QKManualDuplexStraightPath") == 0) {
    // Unlike StoreBoolean, this passes the result on, so a value that is not a boolean drops the
    // entry.
    result = GetBooleanValue(&ppd->straightPath, p->value.text);
  } else {
    return PPDERR_NOT_MINE;
  }
  // Manual duplex needs both the front and the back string. Testing after every handled keyword
  // lets the two entries come in either order, with the second one switching it on.
  if (ppd->duplexFront != nullptr && ppd->duplexBack != nullptr) ppd->manualDuplex = 1;
  return result;
}
