// Window classes: registration per instance and globally, duplicates, lookup
// by name and atom, removal.
#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Registers window classes through the Win32 calls and checks the answers, the last error codes
// and the list PlatRegisteredClasses gives. Class builds the wide records, Proc gives them a
// procedure address that a lookup can be compared with, and Instance makes the handles that keep
// registrations apart. Within a test the steps build on each other, since each registration stays
// in the table until it is removed. Two tests check the size of the whole table, so nothing else
// may be registered when they run.
class ClassTest : public PlatTest {};

LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM) { return 7; }

// The handle is only a number used as a key; no module has to exist behind it.
HINSTANCE Instance(uintptr_t n) { return reinterpret_cast<HINSTANCE>(n); }

// The record keeps the caller's name pointer, not a copy, so the string must outlive it; the
// callers pass literals.
WNDCLASSW Class(const WCHAR* name, HINSTANCE instance, UINT style = 0) {
  WNDCLASSW wc{};
  wc.style = style;
  wc.lpfnWndProc = Proc;
  wc.cbWndExtra = 8;
  wc.hInstance = instance;
  wc.lpszClassName = name;
  return wc;
}

TEST_F(ClassTest, RegisteringTwiceFailsOnlyForTheSameInstance) {
  const WNDCLASSW wc = Class(u"TvrPreview", Instance(0x10000));
  const ATOM atom = RegisterClassW(&wc);
  // Class atoms lie from 0xC000 up, which keeps them apart from small integers when passed through
  // MAKEINTATOMW.
  ASSERT_GE(atom, 0xC000);
  const struct {
    const char* name;
    WNDCLASSW wc;
    bool ok;
  } rows[] = {
      {"same name and instance", Class(u"TvrPreview", Instance(0x10000)), false},
      {"other case, same instance", Class(u"TVRPREVIEW", Instance(0x10000)), false},
      {"other instance", Class(u"TvrPreview", Instance(0x20000)), true},
      {"global beside a local", Class(u"TvrPreview", Instance(0x30000), CS_GLOBALCLASS), true},
      {"second global", Class(u"TvrPreview", Instance(0x40000), CS_GLOBALCLASS), false},
  };
  // Order matters: the global row succeeds beside the locals, and its entry is what makes the
  // second global fail although the instance differs.
  for (const auto& row : rows) {
    SetLastError(0);
    const ATOM again = RegisterClassW(&row.wc);
    EXPECT_EQ(again != 0, row.ok) << row.name;
    if (row.ok) {
      EXPECT_EQ(again, atom) << row.name << ": one atom per name";
    }
    if (!row.ok) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS)) << row.name;
    }
  }
  const auto classes = PlatRegisteredClasses();
  // The first registration plus the two accepted rows; the three refused ones leave no entry.
  ASSERT_EQ(classes.size(), 3u);
  EXPECT_EQ(classes[0].name, "TvrPreview");
  EXPECT_EQ(classes[1].instance, Instance(0x20000));
}

TEST_F(ClassTest, GetClassInfoFindsLocalThenGlobalByNameOrAtom) {
  WNDCLASSW wc = Class(u"TvrBox", Instance(0x10000));
  wc.lpszMenuName = u"MENU";
  const ATOM atom = RegisterClassW(&wc);
  ASSERT_NE(atom, 0);
  WNDCLASSW found{};
  ASSERT_TRUE(GetClassInfoW(Instance(0x10000), u"tvrbox", &found));
  EXPECT_EQ(found.lpfnWndProc, &Proc);
  EXPECT_EQ(found.cbWndExtra, 8);
  EXPECT_EQ(std::u16string(found.lpszMenuName), u"MENU");
  ASSERT_TRUE(GetClassInfoW(Instance(0x10000), MAKEINTATOMW(atom), &found));
  // The same instance asks again below once a global class exists, and then finds that one.
  EXPECT_FALSE(GetClassInfoW(Instance(0x20000), u"TvrBox", &found));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
  const WNDCLASSW global = Class(u"TvrBox", Instance(0x30000), CS_GLOBALCLASS);
  ASSERT_NE(RegisterClassW(&global), 0);
  ASSERT_TRUE(GetClassInfoW(Instance(0x20000), u"TvrBox", &found));
  EXPECT_EQ(found.hInstance, Instance(0x30000));
  WNDCLASSA narrow{};
  // Both a local and a global TvrBox exist by now; the local of the asking instance wins.
  ASSERT_TRUE(GetClassInfoA(Instance(0x10000), "TvrBox", &narrow));
  EXPECT_EQ(narrow.hInstance, Instance(0x10000));
  EXPECT_EQ(narrow.lpszMenuName, nullptr) << "a wide menu name is not given as ANSI";
}

TEST_F(ClassTest, UnregisterByNameOrAtomWithTheInstance) {
  const WNDCLASSW a = Class(u"TvrOne", Instance(0x10000));
  const ATOM atom = RegisterClassW(&a);
  WNDCLASSA b{};
  b.lpfnWndProc = Proc;
  b.hInstance = Instance(0x10000);
  b.lpszClassName = "TvrTwo";
  ASSERT_NE(RegisterClassA(&b), 0);
  EXPECT_FALSE(UnregisterClassW(u"TvrOne", Instance(0x20000)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
  EXPECT_TRUE(UnregisterClassW(MAKEINTATOMW(atom), Instance(0x10000)));
  EXPECT_TRUE(UnregisterClassA("tvrtwo", Instance(0x10000)));
  EXPECT_FALSE(UnregisterClassA("TvrTwo", Instance(0x10000)));
  EXPECT_TRUE(PlatRegisteredClasses().empty());
  EXPECT_NE(RegisterClassW(&a), 0) << "free to register again";
}

TEST_F(ClassTest, BadRecordsAreRefused) {
  WNDCLASSW wc = Class(u"TvrBad", Instance(1));
  wc.cbClsExtra = -1;
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(RegisterClassW(nullptr), 0);
  WNDCLASSEXW ex{};
  // WNDCLASSW is smaller than WNDCLASSEXW, so this size is refused. Only cbSize changes before the
  // next try, which shows that the size alone was the cause.
  ex.cbSize = sizeof(WNDCLASSW);
  ex.lpszClassName = u"TvrEx";
  EXPECT_EQ(RegisterClassExW(&ex), 0);
  ex.cbSize = sizeof(ex);
  EXPECT_NE(RegisterClassExW(&ex), 0);
  EXPECT_EQ(DefWindowProcW(nullptr, 1, 2, 3), 0);
}

}  // namespace
