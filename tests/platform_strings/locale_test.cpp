// Locales: the defaults, GetLocaleInfoA/W values of the table with their size
// protocol, numbers on request, and PlatSetLocale with its code pages.
#include <string>

#include "tvrtest.h"
#include "win/strings.h"

namespace {

// Checks the default locale, the values GetLocaleInfoA/W return and the errors they set, then
// switches the locale. The default is process state: PlatSetLocale changes it together with the
// ANSI and OEM code pages, and PlatResetState returns to 0x0409. Rows that use LOCALE_USER_DEFAULT
// or LOCALE_SYSTEM_DEFAULT therefore need the initial locale in force.
class LocaleTest : public PlatTest {};

TEST_F(LocaleTest, DefaultsAreUnitedStatesEnglish) {
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0409);
  EXPECT_EQ(GetThreadLocale(), 0x0409u);
}

struct ValueRow {
  LCID locale;
  LCTYPE type;
  const char* want;
};

TEST_F(LocaleTest, ValuesOfTheTable) {
  // The numeric types are answered as decimal text unless LOCALE_RETURN_NUMBER is added.
  // LOCALE_NOUSEROVERRIDE is accepted and does not alter the value, and the two default
  // identifiers resolve to the current locale.
  const ValueRow rows[] = {
      {0x0409, LOCALE_IMEASURE, "1"},
      {0x0809, LOCALE_IMEASURE, "0"},
      {0x1009, LOCALE_IMEASURE, "0"},
      {0x0407, LOCALE_ICOUNTRY, "49"},
      {0x1009, LOCALE_ICOUNTRY, "2"},
      {0x0411, LOCALE_IDEFAULTANSICODEPAGE, "932"},
      {0x0415, LOCALE_IDEFAULTANSICODEPAGE, "1250"},
      {0x0419, LOCALE_IDEFAULTANSICODEPAGE, "1251"},
      {0x0404, LOCALE_IDEFAULTCODEPAGE, "950"},
      {0x040C, LOCALE_IDEFAULTCODEPAGE, "850"},
      {0x040C, LOCALE_SENGLANGUAGE, "French"},
      {0x0C0A, LOCALE_SABBREVLANGNAME, "ESN"},
      {0x0416, LOCALE_SISO639LANGNAME, "pt"},
      {0x1009, LOCALE_SISO3166CTRYNAME, "CA"},
      {0x0405, LOCALE_SENGCOUNTRY, "Czech Republic"},
      {0x0804, LOCALE_SENGCOUNTRY, "People's Republic of China"},
      {0x0412, LOCALE_SISO639LANGNAME | LOCALE_NOUSEROVERRIDE, "ko"},
      {0x0410, LOCALE_SABBREVLANGNAME, "ITA"},
      {LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, "United States"},
      {LOCALE_SYSTEM_DEFAULT, LOCALE_SISO3166CTRYNAME, "US"},
      {MAKELCID(0x0407, SORT_DEFAULT), LOCALE_SENGLANGUAGE, "German"},
  };
  for (const ValueRow& row : rows) {
    char narrow[64] = {};
    int n = GetLocaleInfoA(row.locale, row.type, narrow, 64);
    // The returned count includes the terminator, hence the 1 added to the length.
    EXPECT_EQ(n, static_cast<int>(std::string(row.want).size()) + 1) << std::hex << row.locale << " " << row.type;
    EXPECT_STREQ(narrow, row.want) << std::hex << row.locale << " " << row.type;
    WCHAR wide[64] = {};
    // The wide form must give the same count as the narrow one, which holds because the values in
    // the table are plain ASCII.
    EXPECT_EQ(GetLocaleInfoW(row.locale, row.type, wide, 64), n) << std::hex << row.locale;
    EXPECT_EQ(Narrow(wide), row.want) << std::hex << row.locale << " " << row.type;
  }
}

TEST_F(LocaleTest, SizeProtocol) {
  // "United States" has 13 characters, and the terminator makes 14. A buffer of exactly that size
  // must be enough.
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SENGCOUNTRY, nullptr, 0), 14);
  WCHAR exact[14];
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_SENGCOUNTRY, exact, 14), 14);
  EXPECT_EQ(std::u16string(exact), u"United States");
  char small[4];
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SENGCOUNTRY, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  SetLastError(0);
  // A null buffer is a size query only when the size is 0; with size 4 it is a bad parameter.
  EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SENGCOUNTRY, nullptr, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(LocaleTest, Errors) {
  char out[16];
  SetLastError(0);
  // An unknown locale is a parameter error, while a type that cannot be answered is a flags error.
  EXPECT_EQ(GetLocaleInfoA(0x0999, LOCALE_IMEASURE, out, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfoA(0x0409, 0x0000000E, out, 16), 0);  // a value the table does not keep
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  SetLastError(0);
  // A country name has no numeric form, so asking for a number is refused.
  EXPECT_EQ(GetLocaleInfoA(0x0409, LOCALE_SENGCOUNTRY | LOCALE_RETURN_NUMBER, out, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

TEST_F(LocaleTest, NumbersOnRequest) {
  DWORD value = 0;
  // The size is counted in characters of the called form: a DWORD is 2 wide units here and 4 bytes
  // in the narrow call below.
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value), 2), 2);
  EXPECT_EQ(value, 49u);
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPSTR>(&value), 4),
            4);
  EXPECT_EQ(value, 932u);
  // The size query answers for the DWORD, not for the text "1" with its terminator, though both
  // happen to need 2 units.
  EXPECT_EQ(GetLocaleInfoW(0x0409, LOCALE_IMEASURE | LOCALE_RETURN_NUMBER, nullptr, 0), 2);
}

TEST_F(LocaleTest, SetLocaleChangesDefaultsAndCodePages) {
  ASSERT_TRUE(PlatSetLocale(0x0407));
  EXPECT_EQ(GetUserDefaultLCID(), 0x0407u);
  EXPECT_EQ(GetSystemDefaultLangID(), 0x0407);
  char out[8];
  // LOCALE_USER_DEFAULT now resolves to 0x0407, which answers "0" where the initial locale answers
  // "1".
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, out, 8);
  EXPECT_STREQ(out, "0");
  // The ANSI page is 1252 for both locales, so the OEM page moving from 437 to 850 is what proves
  // the switch here.
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 850u);
  ASSERT_TRUE(PlatSetLocale(0x0411));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_TRUE(IsDBCSLeadByte(0x82));
  // A refused locale changes nothing: 0x0411 stays the default.
  EXPECT_FALSE(PlatSetLocale(0x9999));
  EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
  PlatResetState();
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  EXPECT_EQ(GetACP(), 1252u);
}

}  // namespace
