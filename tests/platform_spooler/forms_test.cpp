// Forms: the built-in list in DMPAPER order, the size-first protocol of
// EnumForms and GetForm, and user forms added, changed and deleted.
#include <string>

#include "spooler_fixture.h"

namespace {

// Lists, reads and edits printer forms through the printer handle of the fixture. An enumeration
// returns the 118 built-in forms first and the user forms after them, and user forms are also
// visible as values under a registry key that the tests edit directly. Built-in forms can be
// neither replaced nor deleted, and changing the list needs the right to administer the server,
// while reading it does not.
class FormsTest : public SpoolerTest {};

// Sizes are in thousandths of a millimetre, so A4 is 210000 by 297000. The dmpaper number counts
// from 1.
struct FormRow {
  const char* name;
  const char16_t* form;
  DWORD dmpaper;
  LONG cx;
  LONG cy;
};

TEST_F(FormsTest, BuiltinsFollowDmpaperOrder) {
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumFormsW(printer_, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  Buffer buf(needed);
  // One byte short must fail as a whole. The call writes needed again, and the next line relies on
  // getting the full size back.
  EXPECT_FALSE(EnumFormsW(printer_, 1, buf.data(), needed - 1, &needed, &count));
  ASSERT_TRUE(EnumFormsW(printer_, 1, buf.data(), needed, &needed, &count));
  ASSERT_EQ(count, 118u);
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
  const FormRow rows[] = {
      {"Letter", u"Letter", 1, 215900, 279400}, {"Legal", u"Legal", 5, 215900, 355600},
      {"A3", u"A3", 8, 297000, 420000},         {"A4", u"A4", 9, 210000, 297000},
      {"Envelope #10", u"Envelope #10", 20, 104775, 241300},
      {"A3 Extra Transverse", u"A3 Extra Transverse", 68, 322000, 445000},
  };
  for (const FormRow& row : rows) {
    // The numbers start at 1 and the array at 0, so A4 with number 9 is at index 8.
    const FORM_INFO_1W& f = forms[row.dmpaper - 1];
    EXPECT_EQ(std::u16string(f.pName), row.form) << row.name;
    EXPECT_EQ(f.Size.cx, row.cx) << row.name;
    EXPECT_EQ(f.Size.cy, row.cy) << row.name;
    EXPECT_EQ(f.Flags, static_cast<DWORD>(FORM_BUILTIN)) << row.name;
    // A built-in form is printable to its right edge, without a margin.
    EXPECT_EQ(f.ImageableArea.right, row.cx) << row.name;
  }
}

// The form list is kept between calls: a form written into the forms key
// behind the spooler's back, and the key deleted, reach the next call.
TEST_F(FormsTest, FormsKeyChangedBehindTheSpoolersBackIsSeen) {
  const std::u16string key = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms";
  // Runs the full two-call sequence each time, so it sees the list as it is at that moment. A
  // failed second call counts as 0, which none of the expected totals can match.
  auto count = [this] {
    DWORD needed = 0, n = 0;
    EnumFormsW(printer_, 1, nullptr, 0, &needed, &n);
    Buffer buf(needed);
    return EnumFormsW(printer_, 1, buf.data(), needed, &needed, &n) ? n : 0u;
  };
  // The result is ignored because the key need not exist yet. Without it the built-in forms are
  // still listed.
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
  EXPECT_EQ(count(), 118u);
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  // cx, cy, left, top, right, bottom, order, flags
  const LONG stored[8] = {100000, 150000, 0, 0, 100000, 150000, 1, FORM_USER};
  // The value name is the form name, and the data is the eight LONGs, 32 bytes.
  ASSERT_EQ(RegSetValueExW(h, u"Behind", 0, REG_BINARY, reinterpret_cast<const BYTE*>(stored), sizeof stored),
            ERROR_SUCCESS);
  EXPECT_EQ(count(), 119u);
  DWORD needed = 0;
  BYTE one[256];
  // Form names are matched without regard to case.
  ASSERT_TRUE(GetFormW(printer_, const_cast<LPWSTR>(u"behind"), 1, one, sizeof one, &needed));
  EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(one)->Size.cy, 150000);
  // One value is removed while the key stays. The second round below removes the whole key, so
  // both ways of losing a form are covered.
  ASSERT_EQ(RegDeleteValueW(h, u"Behind"), ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(count(), 118u);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(h, u"Again", 0, REG_BINARY, reinterpret_cast<const BYTE*>(stored), sizeof stored),
            ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(count(), 119u);
  ASSERT_EQ(SHDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(count(), 118u);
}

TEST_F(FormsTest, UserFormsAddSetDelete) {
  FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(u"Card"), {100000, 150000}, {5000, 5000, 95000, 145000}};
  ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form)));
  // The name is already taken by the form just added.
  EXPECT_FALSE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // Built-in names are taken as well, whatever their case: "a4" collides with A4.
  form.pName = const_cast<LPWSTR>(u"a4");
  EXPECT_FALSE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // The printable area reaches 2000 on a form only 1000 wide, so the record is refused.
  FORM_INFO_1A bad{FORM_USER, const_cast<LPSTR>("Bad"), {1000, 1000}, {0, 0, 2000, 1000}};
  EXPECT_FALSE(AddFormA(printer_, 1, reinterpret_cast<LPBYTE>(&bad)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_SIZE));
  FORM_INFO_1A second{FORM_USER, const_cast<LPSTR>("Ticket"), {50000, 50000}, {0, 0, 50000, 50000}};
  ASSERT_TRUE(AddFormA(printer_, 1, reinterpret_cast<LPBYTE>(&second)));

  DWORD needed = 0, count = 0;
  // Called only for the needed size; its failure is expected.
  EnumFormsA(printer_, 1, nullptr, 0, &needed, &count);
  Buffer buf(needed);
  ASSERT_TRUE(EnumFormsA(printer_, 1, buf.data(), needed, &needed, &count));
  ASSERT_EQ(count, 120u);
  auto* forms = reinterpret_cast<FORM_INFO_1A*>(buf.data());
  // User forms follow the 118 built-in ones in the order they were added, here at indexes 118 and
  // 119, whether they came in through the W or the A call.
  EXPECT_STREQ(forms[118].pName, "Card");
  EXPECT_STREQ(forms[119].pName, "Ticket");
  EXPECT_EQ(forms[118].ImageableArea.left, 5000);

  // The record has no name. SetFormW finds the form by its name argument.
  FORM_INFO_1W bigger{FORM_USER, nullptr, {120000, 150000}, {0, 0, 120000, 150000}};
  EXPECT_TRUE(SetFormW(printer_, const_cast<LPWSTR>(u"CARD"), 1, reinterpret_cast<LPBYTE>(&bigger)));
  EXPECT_FALSE(GetFormW(printer_, const_cast<LPWSTR>(u"Card"), 1, nullptr, 0, &needed));
  Buffer one(needed);
  ASSERT_TRUE(GetFormW(printer_, const_cast<LPWSTR>(u"Card"), 1, one.data(), needed, &needed));
  EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(one.data())->Size.cx, 120000);
  // A built-in form cannot be overwritten, even with a valid record.
  EXPECT_FALSE(SetFormW(printer_, const_cast<LPWSTR>(u"Letter"), 1, reinterpret_cast<LPBYTE>(&bigger)));

  EXPECT_FALSE(DeleteFormW(printer_, const_cast<LPWSTR>(u"A4")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(DeleteFormW(printer_, const_cast<LPWSTR>(u"Card")));
  // The buffer held this form before, so the failure comes from the missing name and not from the
  // size.
  EXPECT_FALSE(GetFormW(printer_, const_cast<LPWSTR>(u"Card"), 1, one.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
}

// The forms belong to the machine: a user who may not administer the print
// server can read them but neither add, change nor remove one.
TEST_F(FormsTest, ChangingFormsTakesServerAdministration) {
  FORM_INFO_1W form{FORM_USER, const_cast<LPWSTR>(u"Card"), {100000, 150000}, {5000, 5000, 95000, 145000}};
  // Added before access is denied, so that the set and delete rows have an existing form to act
  // on.
  ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form)));
  PlatSpoolerDenyAccess(nullptr, SERVER_ACCESS_ADMINISTER);
  FORM_INFO_1W other{FORM_USER, const_cast<LPWSTR>(u"Other"), {100000, 150000}, {0, 0, 100000, 150000}};
  FORM_INFO_1A narrow{FORM_USER, const_cast<LPSTR>("Narrow"), {100000, 150000}, {0, 0, 100000, 150000}};
  // Lambdas without captures convert to plain function pointers. Each takes both records and uses
  // the one that suits its call, if any.
  struct Row {
    const char* name;
    BOOL (*call)(HANDLE, FORM_INFO_1W*, FORM_INFO_1A*);
  } rows[] = {
      {"AddFormW", [](HANDLE p, FORM_INFO_1W* f, FORM_INFO_1A*) { return AddFormW(p, 1, reinterpret_cast<LPBYTE>(f)); }},
      {"AddFormA", [](HANDLE p, FORM_INFO_1W*, FORM_INFO_1A* f) { return AddFormA(p, 1, reinterpret_cast<LPBYTE>(f)); }},
      {"SetFormW", [](HANDLE p, FORM_INFO_1W* f, FORM_INFO_1A*) {
         return SetFormW(p, const_cast<LPWSTR>(u"Card"), 1, reinterpret_cast<LPBYTE>(f));
       }},
      {"DeleteFormW", [](HANDLE p, FORM_INFO_1W*, FORM_INFO_1A*) { return DeleteFormW(p, const_cast<LPWSTR>(u"Card")); }},
  };
  for (const Row& row : rows) {
    // Clears the code left by the previous row, which would otherwise satisfy the check even if
    // this call set none.
    SetLastError(0);
    EXPECT_FALSE(row.call(printer_, &other, &narrow)) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << row.name;
  }
  DWORD needed = 0;
  BYTE one[256];
  // Reading still works, and Card being found shows that the refused delete removed nothing.
  ASSERT_TRUE(GetFormW(printer_, const_cast<LPWSTR>(u"Card"), 1, one, sizeof one, &needed));
  EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(one)->Size.cx, 100000);
  EXPECT_FALSE(GetFormW(printer_, const_cast<LPWSTR>(u"Other"), 1, one, sizeof one, &needed));
  // An empty mask lifts the denial, and the same printer handle can add forms again.
  PlatSpoolerDenyAccess(nullptr, 0);
  EXPECT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&other)));
}

}  // namespace
