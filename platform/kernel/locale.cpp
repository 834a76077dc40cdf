// Locales: a small table of the locales the drivers meet, the user and system
// defaults (en-US unless a test changes them) and GetLocaleInfoA/W for the
// values that decide paper, measurement and code pages.
#include <atomic>
#include <cstring>
#include <string>

#include "internal.h"
#include "kernel/codepage.h"
#include "text.h"

namespace {

// Answers locale queries from a fixed table of constant rows, with two atomic ids holding the
// current user and system defaults. A GetLocaleInfo call goes through LookUp, which checks the
// arguments, finds the row with FindLocale and has LocaleValue render the field as narrow text.
// StoreNumber or StoreText then copies the result out or reports the size needed. PlatSetLocale
// moves both defaults together and hands the row's code pages on, while ResetLocale puts back the
// ids alone.
struct LocaleInfo {
  LCID id;
  const char* language;      // LOCALE_SENGLANGUAGE
  const char* abbreviation;  // LOCALE_SABBREVLANGNAME
  const char* iso639;        // LOCALE_SISO639LANGNAME
  const char* iso3166;       // LOCALE_SISO3166CTRYNAME
  const char* country;       // LOCALE_SENGCOUNTRY
  int countryCode;           // LOCALE_ICOUNTRY
  int measure;               // LOCALE_IMEASURE: 0 metric, 1 US
  UINT ansiCodePage;         // LOCALE_IDEFAULTANSICODEPAGE
  UINT oemCodePage;          // LOCALE_IDEFAULTCODEPAGE
};

// Order matters: a neutral language id takes the first row with its primary language, so 0x0009
// gives 0x0409 and 0x0004 gives 0x0804, not 0x0404. Ids must be unique and carry no sort bits,
// since they are compared with a bare language id.
constexpr LocaleInfo kLocales[] = {
    {0x0409, "English", "ENU", "en", "US", "United States", 1, 1, 1252, 437},
    {0x0809, "English", "ENG", "en", "GB", "United Kingdom", 44, 0, 1252, 850},
    {0x040C, "French", "FRA", "fr", "FR", "France", 33, 0, 1252, 850},
    {0x0407, "German", "DEU", "de", "DE", "Germany", 49, 0, 1252, 850},
    {0x0410, "Italian", "ITA", "it", "IT", "Italy", 39, 0, 1252, 850},
    {0x0C0A, "Spanish", "ESN", "es", "ES", "Spain", 34, 0, 1252, 850},
    {0x0411, "Japanese", "JPN", "ja", "JP", "Japan", 81, 0, 932, 932},
    {0x0804, "Chinese", "CHS", "zh", "CN", "People's Republic of China", 86, 0, 936, 936},
    {0x0404, "Chinese", "CHT", "zh", "TW", "Taiwan", 886, 0, 950, 950},
    {0x0412, "Korean", "KOR", "ko", "KR", "Korea", 82, 0, 949, 949},
    {0x0415, "Polish", "PLK", "pl", "PL", "Poland", 48, 0, 1250, 852},
    {0x0419, "Russian", "RUS", "ru", "RU", "Russia", 7, 0, 1251, 866},
    {0x0405, "Czech", "CSY", "cs", "CZ", "Czech Republic", 420, 0, 1250, 852},
    {0x1009, "English", "ENC", "en", "CA", "Canada", 2, 0, 1252, 850},
    {0x0416, "Portuguese", "PTB", "pt", "BR", "Brazil", 55, 0, 1252, 850},
};

constexpr LCID kDefaultLocale = 0x0409;
// Constant-initialized, so a static constructor elsewhere can already read the defaults. Both hold
// only ids from the table.
constinit std::atomic<LCID> gUserLocale{kDefaultLocale};
constinit std::atomic<LCID> gSystemLocale{kDefaultLocale};

// Bits that change how a value is returned, not which one; LookUp strips them before the type is
// matched.
constexpr DWORD kModifiers = LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER;

// The table entry of a locale id: the defaults resolved, the sort id ignored,
// a neutral sub-language taken as the first locale of that language.
const LocaleInfo* FindLocale(LCID lcid) {
  WORD lang = LANGIDFROMLCID(lcid);
  // A zero language id also means the user default, so it must be resolved before the neutral
  // search below, which would otherwise look for primary language 0.
  if (lang == LANG_USER_DEFAULT || lang == LOCALE_NEUTRAL) lang = LANGIDFROMLCID(gUserLocale.load());
  if (lang == LANG_SYSTEM_DEFAULT) lang = LANGIDFROMLCID(gSystemLocale.load());
  for (const auto& info : kLocales) {
    if (info.id == lang) return &info;
  }
  // Only a neutral sub-language falls back. 0x0007 finds German 0x0407, but 0x0C09, a specific
  // English missing from the table, stays unknown.
  if (SUBLANGID(lang) == SUBLANG_NEUTRAL) {
    for (const auto& info : kLocales) {
      if (PRIMARYLANGID(info.id) == PRIMARYLANGID(lang)) return &info;
    }
  }
  return nullptr;
}

// The value of `type` as text; *number is set for numeric values. FALSE when
// the value is not kept.
bool LocaleValue(const LocaleInfo& info, LCTYPE type, std::string* text, bool* numeric) {
  *numeric = true;
  switch (type) {
    case LOCALE_ICOUNTRY:
      *text = std::to_string(info.countryCode);
      return true;
    case LOCALE_IMEASURE:
      *text = std::to_string(info.measure);
      return true;
    case LOCALE_IDEFAULTANSICODEPAGE:
      *text = std::to_string(info.ansiCodePage);
      return true;
    case LOCALE_IDEFAULTCODEPAGE:
      *text = std::to_string(info.oemCodePage);
      return true;
    // Not a numeric type; the second switch tries the text ones.
    default:
      break;
  }
  *numeric = false;
  const char* value = nullptr;
  switch (type) {
    case LOCALE_SENGLANGUAGE: value = info.language; break;
    case LOCALE_SABBREVLANGNAME: value = info.abbreviation; break;
    case LOCALE_SISO639LANGNAME: value = info.iso639; break;
    case LOCALE_SISO3166CTRYNAME: value = info.iso3166; break;
    case LOCALE_SENGCOUNTRY: value = info.country; break;
    default: return false;
  }
  *text = value;
  return true;
}

// Shared by both forms: finds the value and checks the arguments. Answers
// FALSE with the error set.
bool LookUp(LCID locale, LCTYPE type, const void* data, int chars, std::string* text, bool* asNumber) {
  // Null data with zero chars passes, as that is how a caller asks for the size.
  if (chars < 0 || (data == nullptr && chars > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const LocaleInfo* info = FindLocale(locale);
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  bool numeric = false;
  if (!LocaleValue(*info, type & ~kModifiers, text, &numeric)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  *asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
  // A number can be asked only of numeric values; this also ensures that StoreNumber's std::stoul
  // sees nothing but digits.
  if (*asNumber && !numeric) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  return true;
}

// Stores the value as LOCALE_RETURN_NUMBER asks: a DWORD in the buffer.
template <typename Ch>
int StoreNumber(const std::string& text, Ch* data, int chars) {
  // The size is counted in characters, not bytes: a four-byte DWORD takes 4 in the A form and 2
  // with 16-bit characters.
  constexpr int need = static_cast<int>(sizeof(DWORD) / sizeof(Ch));
  if (chars == 0) return need;
  if (chars < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD value = static_cast<DWORD>(std::stoul(text));
  // Copied bytewise because a character buffer need not be aligned for a DWORD.
  std::memcpy(data, &value, sizeof(value));
  return need;
}

// Copies the text with its terminator and returns the count including it: "886" needs 4. A short
// buffer is left untouched and gives 0.
template <typename Ch>
int StoreText(const std::basic_string<Ch>& text, Ch* data, int chars) {
  int need = static_cast<int>(text.size()) + 1;
  if (chars == 0) return need;
  if (chars < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, text.c_str(), static_cast<size_t>(need) * sizeof(Ch));
  return need;
}

}  // namespace

namespace tvr {

void ResetLocale() {
  gUserLocale.store(kDefaultLocale);
  gSystemLocale.store(kDefaultLocale);
}

// Resolves like a query, so default and neutral ids count as known.
bool IsKnownLocale(LCID lcid) { return FindLocale(lcid) != nullptr; }

}  // namespace tvr

extern "C" {

LCID WINAPI GetUserDefaultLCID() { return gUserLocale.load(); }
LCID WINAPI GetSystemDefaultLCID() { return gSystemLocale.load(); }
LANGID WINAPI GetUserDefaultLangID() { return LANGIDFROMLCID(gUserLocale.load()); }
LANGID WINAPI GetSystemDefaultLangID() { return LANGIDFROMLCID(gSystemLocale.load()); }
// No locale is kept per thread; every thread sees the user default.
LCID WINAPI GetThreadLocale() { return gUserLocale.load(); }

int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int chars) {
  std::string text;
  bool asNumber = false;
  if (!LookUp(locale, type, data, chars, &text, &asNumber)) return 0;
  if (asNumber) return StoreNumber(text, data, chars);
  return StoreText(text, data, chars);
}

int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int chars) {
  std::string text;
  bool asNumber = false;
  if (!LookUp(locale, type, data, chars, &text, &asNumber)) return 0;
  if (asNumber) return StoreNumber(text, data, chars);
  // Widened before measuring, so the size is in wide characters.
  return StoreText(tvr::Widen(text), data, chars);
}

// Needs an exact language id, ignoring sort bits: defaults and neutral ids such as 0x0007 are
// refused, with nothing changed. 0x0415 sets both defaults to Polish and the code pages to 1250
// and 852.
BOOL PlatSetLocale(LCID lcid) {
  const LocaleInfo* info = nullptr;
  for (const auto& entry : kLocales) {
    if (entry.id == LANGIDFROMLCID(lcid)) info = &entry;
  }
  if (info == nullptr) return FALSE;
  gUserLocale.store(info->id);
  gSystemLocale.store(info->id);
  PlatSetACP(info->ansiCodePage);
  PlatSetOEMCP(info->oemCodePage);
  return TRUE;
}

}  // extern "C"
