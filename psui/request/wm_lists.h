// The watermarks as the common UI engine's requests see them: the two stored
// lists (the administrator's in printer data, the user's under the per-user
// list key; "Number of Watermark Strings" and "Watermark<n>" token strings),
// the watermark object with its field accessors, and the document's choice
// of watermarks, pages and placement in the working PSDEVMODE.
#pragma once

#include "psui/core/stamp.h"
#include "psui/core/uidata.h"
#include "win/windows.h"

// The name reported to the engine for no watermark, the engine's option of
// no watermark, and the document's name of no watermark.
inline constexpr char16_t kWmReportedNone[] = u"!none_$!";
inline constexpr char16_t kWmOptionNone[] = u"wmnone";
inline constexpr char16_t kWmStoredNone[] = u"(None)";
// Entries numbered from this on are neither read nor written.
inline constexpr DWORD kWmFirstUnusedNumber = 10000;
// A name keeps at most 39 characters, a text and a face at most 99.
inline constexpr size_t kWmNameChars = 39;
inline constexpr size_t kWmTextChars = 99;

// List accessors; `admin` nonzero is the administrator's list.
DWORD getNumWatermarks(UIDATA* context, BOOL admin);
// The count when written, else 0.
DWORD setNumWatermarks(UIDATA* context, DWORD count, BOOL admin);
// Entry `number` (1 to 9999) into `buffer` of `size` bytes; 1 when read.
BOOL getWatermarkData(UIDATA* context, DWORD number, LPWSTR buffer, DWORD size, BOOL admin);
// Writes entry `number` as REG_SZ of `size` bytes; 1 when written.
BOOL setWatermarkData(UIDATA* context, DWORD number, LPCWSTR string, DWORD size, BOOL admin);

// The list selector "admin" (the administrator's list); anything else is the
// user's list.
BOOL IsAdminList(LPCWSTR list);

// The watermark of that name (commas read as spaces, compared without regard
// to case) from the list, or the defaults under that name when the list has
// none; `found` (may be null) tells which. A new 652-byte GlobalAlloc object
// that destroyWMObj frees; null for a null or empty name or no memory.
SIMPLETEXTINFO* getWatermarkObj(UIDATA* context, LPCWSTR name, LPCWSTR list, BOOL* found);
// Writes the object as the entry whose name token is `name` (commas as
// spaces, compared exactly), or as a new entry after the last; 1 when written.
BOOL setWatermarkObj(UIDATA* context, const SIMPLETEXTINFO* object, LPCWSTR name, LPCWSTR list);
// Removes the entry of that name and moves the later ones down; 1, or 0 for a
// null name or no memory. A list without the name is left as it was.
BOOL removeWatermark(UIDATA* context, LPCWSTR name, LPCWSTR list);
void destroyWMObj(SIMPLETEXTINFO* object);

// Field accessors: null-safe, a null object reads as 0 or an empty result.
// Getters that copy fill `buffer` (100 units) and answer 1 (0 for null).
BOOL getWM_Name(const SIMPLETEXTINFO* object, LPWSTR buffer);
BOOL setWM_Name(SIMPLETEXTINFO* object, LPCWSTR name);
BOOL getWM_Text(const SIMPLETEXTINFO* object, LPWSTR buffer);
BOOL setWM_Text(SIMPLETEXTINFO* object, LPCWSTR text);
BOOL getWM_Font(const SIMPLETEXTINFO* object, LPWSTR buffer);
BOOL setWM_Font(SIMPLETEXTINFO* object, LPCWSTR face);
BOOL getWM_Italic(const void* object);
BOOL setWM_Italic(void* object, BOOL on);
BOOL getWM_Bold(const void* object);
BOOL setWM_Bold(void* object, BOOL on);
BOOL getWM_Underline(const void* object);
BOOL setWM_Underline(void* object, BOOL on);
BOOL getWM_Outline(const void* object);
BOOL setWM_Outline(void* object, BOOL on);
BOOL getWM_StrikeOut(const void* object);
BOOL setWM_StrikeOut(void* object, BOOL on);
// Always 1: the character set is not kept per watermark.
SHORT getWM_CharSet(const SIMPLETEXTINFO* object);
BOOL setWM_CharSet(SIMPLETEXTINFO* object, SHORT charSet);
// Size in points ((tenths + 5) / 10); the setter stores points times 10.
SHORT getWM_Size(const SIMPLETEXTINFO* object);
BOOL setWM_Size(SIMPLETEXTINFO* object, SHORT points);
SHORT getWM_Intensity(const SIMPLETEXTINFO* object);
BOOL setWM_Intensity(SIMPLETEXTINFO* object, SHORT percent);
COLORREF getWM_Color(const SIMPLETEXTINFO* object);
BOOL setWM_Color(SIMPLETEXTINFO* object, COLORREF color);
SHORT getWM_Angle(const SIMPLETEXTINFO* object);
BOOL setWM_Angle(SIMPLETEXTINFO* object, SHORT angle);
// "metric" or "inch" into `buffer` (8 units); the setter takes "inch" as
// inches and any other name as millimetres.
BOOL getWM_Units(const SIMPLETEXTINFO* object, LPWSTR buffer);
BOOL setWM_Units(SIMPLETEXTINFO* object, LPCWSTR units);
// The position in units of `unitsPerInch` (0 when not positioned; y is kept
// with the opposite sign); the setters mark the object positioned.
LONG getWM_Xpos(const SIMPLETEXTINFO* object, LONG unitsPerInch);
LONG getWM_Ypos(const SIMPLETEXTINFO* object, LONG unitsPerInch);
BOOL setWM_Xpos(SIMPLETEXTINFO* object, LONG value, LONG unitsPerInch);
BOOL setWM_Ypos(SIMPLETEXTINFO* object, LONG value, LONG unitsPerInch);

// The document's choice. Page names: "None", "AllPages", "OddEven",
// "FirstOther" into `buffer` (16 units).
BOOL getWatermarkPage(UIDATA* context, LPWSTR buffer);
// 1 when taken; a null name returns 0.
BOOL setWatermarkPage(UIDATA* context, LPCWSTR name);
// The first (second) name into `buffer` (40 units) and its list flag, or
// "!none_$!" (the second leaves the flag as it was for none).
BOOL getWatermark1(UIDATA* context, LPWSTR buffer, BOOL* admin);
BOOL getWatermark2(UIDATA* context, LPWSTR buffer, BOOL* admin);
// "wmnone" chooses no watermark; another name is looked up in `list` and its
// stored name chosen. 1 when stored, 0 for a null name or no memory.
BOOL setWatermark1(UIDATA* context, LPCWSTR name, LPCWSTR list, BOOL allPages);
BOOL setWatermark2(UIDATA* context, LPCWSTR name, LPCWSTR list);
// "over" or "under" into `buffer` (8 units).
BOOL getPlacement(UIDATA* context, LPWSTR buffer);
BOOL setPlacement(UIDATA* context, LPCWSTR name);
// String 806 of the language DLL (the default face, at most 31 characters)
// into `buffer` (32 units); 1 when loaded.
BOOL getDefWMFont(UIDATA* context, LPWSTR buffer);
