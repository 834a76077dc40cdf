// The text-stamp store: the 652-byte stamp record SIMPLETEXTINFO, its token
// string (17 comma-separated tokens, REG_SZ), the printer's list in printer
// data and the user's list under HKCU\Software\Torvane\Printers ("Number of
// Watermark Strings", "Watermark1"...), and character sets to code pages.
#pragma once

#include <cstddef>
#include <string>

#include "psui/core/psdevmode.h"
#include "win/windows.h"

struct SIMPLETEXTINFO {
  WCHAR text[100];    // the text; the stamp's identity in the lists
  DWORD store;        // 0 the user's list, 1 the printer's
  WCHAR face[100];
  DWORD style;        // 0 regular, 1 italic, 2 bold, 3 bold italic
  DWORD scriptIndex;
  DWORD size;         // decipoints
  DWORD angle;        // degrees, counter-clockwise
  DWORD positioned;   // 0 centred, 1 at X and Y
  DWORD x;
  DWORD y;
  DWORD metric;       // 1 millimetres, 0 inches
  WORD underline;
  WORD strikeOut;
  DWORD outline;
  DWORD color;        // COLORREF
  WORD intensity;     // percent
  WORD charSet;
  WCHAR name[100];    // equal to the text when the record has none
};
static_assert(sizeof(SIMPLETEXTINFO) == 652);
static_assert(offsetof(SIMPLETEXTINFO, store) == 200 && offsetof(SIMPLETEXTINFO, face) == 204);
static_assert(offsetof(SIMPLETEXTINFO, style) == 404 && offsetof(SIMPLETEXTINFO, metric) == 432);
static_assert(offsetof(SIMPLETEXTINFO, underline) == 436 && offsetof(SIMPLETEXTINFO, outline) == 440);
static_assert(offsetof(SIMPLETEXTINFO, color) == 444 && offsetof(SIMPLETEXTINFO, intensity) == 448);
static_assert(offsetof(SIMPLETEXTINFO, charSet) == 450 && offsetof(SIMPLETEXTINFO, name) == 452);

// The longest token string, in UTF-16 units with its terminator, and the
// byte size every record is written with by the page's operations.
inline constexpr DWORD kStampChars = 256;
inline constexpr DWORD kStampValueBytes = 512;
// Reading a list stops after this many records, whatever its count says.
inline constexpr DWORD kMaxStamps = 9999;

// The name of the value that holds stamp `number` of a list: "Watermark" and
// the number in decimal ("Watermark12").
std::u16string StampValueName(DWORD number);

// What ParseSimpleTextInReg looks for: the record's text holds the wanted
// name on entry and its store field chooses the list.
struct STAMPLOOKUP {
  PSDEVMODE* dm;
  SIMPLETEXTINFO* record;
};

// Record and token string -------------------------------------------------------

// Parses at most `units` units of a token string (up to its terminator) into
// the zero-filled record: runs of ',' separate, text and face cut to 99
// characters, missing numbers 0, the name a copy of the text without a 17th
// token. The store field is left as it was.
void ParseSimpleTextString(LPCWSTR tokens, size_t units, SIMPLETEXTINFO* record);
// The first token of a token string into `out` of 100 units.
void FirstStampToken(LPCWSTR tokens, size_t units, WCHAR out[100]);
// Writes the record's first `count` tokens (16 or 17) into `out` of 256
// units; FALSE when an argument is missing or the string does not fit.
BOOL FormatSimpleTextTokens(LPWSTR out, const SIMPLETEXTINFO* record, int count);
// The page's 16-token string into `out` of 256 units.
BOOL BuildSimpleTextInfoStr(LPWSTR out, const SIMPLETEXTINFO* record);
// TRUE and the code page for a character set of the table.
BOOL ConvertMSCharSet2CodePage(DWORD charSet, UINT* codePage);

// The page's operations; `printerList` non-zero is the printer's list, zero
// the user's through dm->userListKey ----------------------------------------------

// Reads a value of the list (size first, then at most dataSize bytes);
// answers the registry result (ERROR_MORE_DATA when it does not fit).
LONG GetRegData(HANDLE printer, const PSDEVMODE* dm, LPCWSTR valueName, LPBYTE data, DWORD dataSize,
                DWORD* sizeOut, BOOL printerList);
// Writes a value of the list; for the user's list also reports it to the
// uninstall log. Answers the registry result.
LONG SetRegData(HANDLE printer, const PSDEVMODE* dm, LPCWSTR valueName, const BYTE* data, DWORD type,
                DWORD size, BOOL printerList);
// The number of the first record whose first token is `text`; TRUE when found.
BOOL FindSimpleTextInReg(HANDLE printer, const PSDEVMODE* dm, LPCWSTR text, DWORD* number, BOOL printerList);
// Appends the record (16 tokens, 512 bytes) and writes the new count. TRUE
// when both were written.
BOOL AddSimpleTextInfoToReg(HANDLE printer, const PSDEVMODE* dm, const SIMPLETEXTINFO* record, BOOL printerList);
// Replaces the record whose first token is `oldText`; FALSE, nothing
// written, when there is none.
BOOL EditSimpleTextInfoInReg(HANDLE printer, const PSDEVMODE* dm, const SIMPLETEXTINFO* record, LPCWSTR oldText,
                             BOOL printerList);
// Removes the record of that text and closes the gap; FALSE when it is not
// in the list or a write failed (the list is then still readable).
BOOL DeleteSimpleTextInfoFromReg(HANDLE printer, const PSDEVMODE* dm, LPCWSTR text, BOOL printerList);

// The configuration data's and the document events' operations; store 1
// (or, for the writers, anything but 2 with a printer) is the printer's list,
// store 2 the user's list opened by its path --------------------------------------

// The counts of both lists; each is left unchanged when its value is missing.
void GetNumSimpleText(HANDLE printer, DWORD* printerCount, DWORD* userCount);
// Reads a value (size first, at most dataSize bytes); TRUE when it was read.
BOOL GetCFGRegData(HANDLE printer, LPCWSTR valueName, DWORD* type, LPBYTE data, DWORD dataSize, DWORD store);
// Writes a value; stores other than 1 and 2 do nothing (FALSE).
BOOL SetCFGRegData(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size, DWORD store);
// One record ("Watermark" and a number) in a new 652-byte GlobalAlloc
// record; zero-filled when it cannot be read; null only when memory runs out.
SIMPLETEXTINFO* ParseEachSimpleText(HANDLE printer, LPCWSTR valueName, DWORD store);
// The number of the record of the list whose first token is `text`; TRUE
// when found.
BOOL PerformDuplicateSimpleTextCheck(HANDLE printer, LPCWSTR text, DWORD printerCount, DWORD userCount,
                                     DWORD* number, BOOL printerList);
// Stores the token string: over the record of the same text, else as a new
// record after the count, which is then incremented (the caller writes the
// counts). FALSE when the write failed (the count is then unchanged).
BOOL WriteEachSimpleTextInReg(HANDLE printer, LPCWSTR tokens, const SIMPLETEXTINFO* record, DWORD* printerCount,
                              DWORD* userCount, DWORD store);
// The 17-token string of the record, stored with WriteEachSimpleTextInReg.
BOOL BuildEachSimpleText(HANDLE printer, const SIMPLETEXTINFO* record, DWORD* printerCount, DWORD* userCount,
                         DWORD store);

// Reading stamps by name ------------------------------------------------------------

// Reads the chosen list in order until a record whose name is the wanted
// one; TRUE with the record holding that stamp. The user's list is read
// through lookup->dm's key when it has one, else opened by its path.
BOOL ParseSimpleTextInReg(HANDLE printer, const PSDEVMODE* dm, STAMPLOOKUP* lookup);
// A new record (652-byte GlobalAlloc) of the stamp of that name, from the
// user's list first, then the printer's; null when in neither.
SIMPLETEXTINFO* GetSimpleTextEx(HANDLE printer, PSDEVMODE* dm, LPCWSTR name);
void FreeSimpleTextInfoEx(SIMPLETEXTINFO* record);
