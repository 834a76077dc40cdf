// Window classes: registration per instance (or global with CS_GLOBALCLASS),
// class atoms shared by every class of one name, lookup by name or atom,
// removal, and the default window procedure of the headless layer.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "internal.h"
#include "kernel/sync_internal.h"
#include "text.h"
#include "user/user_internal.h"
#include "user/wnd.h"
#include "win/user.h"

namespace {

// One registered class, with its own copies of the names.
struct ClassRecord {
  WNDCLASSEXW wc{};          // the name pointers point into this record
  // Spelled as registered; Matches and Register compare it without regard to case.
  std::u16string name;
  // Made by Register and kept here because PlatRegisteredClass hands out a pointer to it.
  std::string utf8Name;
  // Stays 0 until Register gives the record its atom.
  ATOM atom = 0;
  // True for a null menu name as well as for a resource number; wc.lpszMenuName then holds the
  // value itself and menuW stays empty.
  bool menuIsId = false;
  std::u16string menuW;
  std::string menuA;         // set for ANSI registrations
  // Tells GetClassInfoA that menuA can be used.
  bool ansi = false;
};

// The lock guards both lists. Unregistering a class removes its record but not its atom, so a name
// registered again gets the same atom until TvrResetUser clears them.
struct Classes {
  std::mutex lock;
  std::vector<std::unique_ptr<ClassRecord>> list;  // in order of registration
  std::vector<std::u16string> atoms;               // folded names; atom = 0xC000 + index
};

// Built on first use, so it is ready even for a caller that runs during static initialization.
Classes& All() {
  static Classes classes;
  return classes;
}

// Windows keeps atoms from 0xC000 up for strings, with integer atoms below. The third distinct
// name, at index 2, gets 0xC002.
constexpr ATOM kFirstAtom = 0xC000;

// The atom of a folded class name, made on first use; with the lock held.
ATOM AtomOfLocked(const std::u16string& name) {
  const std::u16string folded = tvr::Fold(name);
  auto& atoms = All().atoms;
  for (size_t i = 0; i < atoms.size(); ++i) {
    if (atoms[i] == folded) return static_cast<ATOM>(kFirstAtom + i);
  }
  // The last atom given out is 0xC000 + 0x3FFE = 0xFFFE, so the sum never wraps past 16 bits. The
  // 0 answered here makes Register fail with ERROR_NOT_ENOUGH_MEMORY.
  if (atoms.size() >= 0x3FFF) return 0;
  atoms.push_back(folded);
  return static_cast<ATOM>(kFirstAtom + atoms.size() - 1);
}

// Whether a record answers to `name` (a string, or an atom made with
// MAKEINTATOM).
bool Matches(const ClassRecord& c, LPCWSTR name) {
  // An atom travels as a pointer whose value is a small number, so it must be recognized before
  // anything reads the pointer as text.
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return tvr::EqualNoCase(c.name, tvr::View(name));
}

bool IsGlobal(const ClassRecord& c) { return (c.wc.style & CS_GLOBALCLASS) != 0; }

// The class that GetClassInfo finds: the instance's local class, then a
// global one; with the lock held.
ClassRecord* FindLocked(LPCWSTR name, HINSTANCE instance) {
  // Two passes, so a local class wins over a global one of the same name even when the global one
  // was registered earlier.
  for (auto& c : All().list) {
    if (!IsGlobal(*c) && c->wc.hInstance == instance && Matches(*c, name)) return c.get();
  }
  for (auto& c : All().list) {
    if (IsGlobal(*c) && Matches(*c, name)) return c.get();
  }
  return nullptr;
}

// Lets a failing path set the error and answer the null atom in one return statement.
ATOM FailAtom(DWORD error) {
  SetLastError(error);
  return 0;
}

// Registers `record` (names already copied in) as RegisterClassExW says.
ATOM Register(std::unique_ptr<ClassRecord> record) {
  const WNDCLASSEXW& wc = record->wc;
  // A class name that was null or given as an atom left the record's name empty, so it is refused
  // here too.
  if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || record->name.empty()) return FailAtom(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(All().lock);
  for (const auto& c : All().list) {
    // Global classes clash with each other whatever their instance, local ones only within one
    // instance. A local "Foo" and a global "foo" can therefore exist together, and they share one
    // atom.
    const bool clash = IsGlobal(*record) ? IsGlobal(*c) : (!IsGlobal(*c) && c->wc.hInstance == wc.hInstance);
    if (clash && tvr::EqualNoCase(c->name, record->name)) return FailAtom(ERROR_CLASS_ALREADY_EXISTS);
  }
  record->atom = AtomOfLocked(record->name);
  if (record->atom == 0) return FailAtom(ERROR_NOT_ENOUGH_MEMORY);
  record->utf8Name = tvr::Utf16ToUtf8(record->name);
  // Replaces the caller's pointers, which need not outlive the call, with the record's own copies.
  // The record sits on the heap behind a unique_ptr, so these pointers survive the move into the
  // list and the list's growth.
  record->wc.lpszClassName = record->name.c_str();
  if (!record->menuIsId) record->wc.lpszMenuName = record->menuW.c_str();
  // Read before the move, after which `record` is null.
  const ATOM atom = record->atom;
  All().list.push_back(std::move(record));
  return atom;
}

// A record of a wide registration; null name pointers stay null.
std::unique_ptr<ClassRecord> FromWide(const WNDCLASSEXW& wc) {
  auto record = std::make_unique<ClassRecord>();
  record->wc = wc;
  if (wc.lpszClassName != nullptr && !IS_INTRESOURCE(wc.lpszClassName)) record->name = wc.lpszClassName;
  record->menuIsId = wc.lpszMenuName == nullptr || IS_INTRESOURCE(wc.lpszMenuName);
  if (!record->menuIsId) record->menuW = wc.lpszMenuName;
  return record;
}

// A record of an ANSI registration.
std::unique_ptr<ClassRecord> FromAnsi(const WNDCLASSEXA& wc) {
  WNDCLASSEXW wide{sizeof(WNDCLASSEXW), wc.style, wc.lpfnWndProc, wc.cbClsExtra, wc.cbWndExtra, wc.hInstance,
                   wc.hIcon, wc.hCursor, wc.hbrBackground, nullptr, nullptr, wc.hIconSm};
  // The names are passed to FromWide as null, since it would read them as UTF-16; they are
  // converted below.
  auto record = FromWide(wide);
  record->ansi = true;
  if (wc.lpszClassName != nullptr && !IS_INTRESOURCE(wc.lpszClassName)) {
    record->name = tvr::AnsiToWide(wc.lpszClassName);
  }
  record->menuIsId = wc.lpszMenuName == nullptr || IS_INTRESOURCE(wc.lpszMenuName);
  // Keeps a null or numeric menu name as it is. For a string this is only a placeholder that
  // Register replaces with menuW.
  record->wc.lpszMenuName = reinterpret_cast<LPCWSTR>(wc.lpszMenuName);
  if (!record->menuIsId) {
    record->menuA = wc.lpszMenuName;
    record->menuW = tvr::AnsiToWide(wc.lpszMenuName);
  }
  return record;
}

// The wide form of a class name argument: atoms pass through unchanged.
LPCWSTR WideName(LPCSTR name, std::u16string* storage) {
  // Null also passes through, so each caller handles it as it would a null wide name. For a
  // string, the result points into `storage`, which must outlive its use.
  if (name == nullptr || IS_INTRESOURCE(name)) return reinterpret_cast<LPCWSTR>(name);
  *storage = tvr::AnsiToWide(name);
  return storage->c_str();
}

}  // namespace

extern "C" void TvrResetUser() {
  {
    // The inner block releases the class lock before the other user areas reset themselves. With
    // the atoms cleared too, the next registration starts again at 0xC000.
    std::lock_guard guard(All().lock);
    All().list.clear();
    All().atoms.clear();
  }
  tvr::UserResetMessageBoxes();
  tvr::UserResetHelp();
  tvr::UserResetDialogs();
  tvr::UserResetMessages();
  tvr::UserResetWindows();
}

namespace {

// A RegisterClass record in its Ex form, which adds no small icon.
template <class Ex, class Class>
Ex ExOf(const Class& wc) {
  // Sets the size to that of the Ex form. It serves both the ANSI and the wide records, because
  // the name pointers keep their type.
  return Ex{sizeof(Ex),  wc.style,   wc.lpfnWndProc, wc.cbClsExtra,    wc.cbWndExtra,    wc.hInstance,
            wc.hIcon,    wc.hCursor, wc.hbrBackground, wc.lpszMenuName, wc.lpszClassName, nullptr};
}

}  // namespace

extern "C" ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc) {
  // Asked before the arguments are checked, so an injected failure comes before
  // ERROR_INVALID_PARAMETER.
  if (tvr::InjectedFailure("RegisterClassExW")) return 0;
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXW)) return FailAtom(ERROR_INVALID_PARAMETER);
  return Register(FromWide(*wc));
}

extern "C" ATOM WINAPI RegisterClassW(const WNDCLASSW* wc) {
  if (tvr::InjectedFailure("RegisterClassW")) return 0;
  if (wc == nullptr) return FailAtom(ERROR_INVALID_PARAMETER);
  return Register(FromWide(ExOf<WNDCLASSEXW>(*wc)));
}

extern "C" ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
  if (tvr::InjectedFailure("RegisterClassExA")) return 0;
  if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA)) return FailAtom(ERROR_INVALID_PARAMETER);
  return Register(FromAnsi(*wc));
}

extern "C" ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (tvr::InjectedFailure("RegisterClassA")) return 0;
  if (wc == nullptr) return FailAtom(ERROR_INVALID_PARAMETER);
  return Register(FromAnsi(ExOf<WNDCLASSEXA>(*wc)));
}

extern "C" BOOL WINAPI UnregisterClassW(LPCWSTR name, HINSTANCE instance) {
  if (tvr::InjectedFailure("UnregisterClassW")) return FALSE;
  if (name != nullptr) {
    std::lock_guard guard(All().lock);
    auto& list = All().list;
    for (auto it = list.begin(); it != list.end(); ++it) {
      // Unlike FindLocked, this wants the registering instance for global classes too.
      if ((*it)->wc.hInstance == instance && Matches(**it, name)) {
        list.erase(it);
        return TRUE;
      }
    }
  }
  // Reached for a null name as well as for one that no record matches.
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

extern "C" BOOL WINAPI UnregisterClassA(LPCSTR name, HINSTANCE instance) {
  std::u16string storage;
  return UnregisterClassW(WideName(name, &storage), instance);
}

extern "C" BOOL WINAPI GetClassInfoW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSW wc) {
  if (name == nullptr || wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(All().lock);
  // The answer repeats the caller's own `name`, while a string menu name points into the record
  // and lasts only until the class is unregistered or reset.
  const ClassRecord* c = FindLocked(name, instance);
  if (c == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = WNDCLASSW{c->wc.style,   c->wc.lpfnWndProc, c->wc.cbClsExtra,    c->wc.cbWndExtra,
                  c->wc.hInstance, c->wc.hIcon,     c->wc.hCursor,        c->wc.hbrBackground,
                  c->menuIsId ? c->wc.lpszMenuName : c->menuW.c_str(), name};
  return TRUE;
}

extern "C" BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR name, LPWNDCLASSA wc) {
  if (name == nullptr || wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string storage;
  // Converted before the lock is taken; `storage` keeps the text alive through the lookup.
  const LPCWSTR wide = WideName(name, &storage);
  std::lock_guard guard(All().lock);
  const ClassRecord* c = FindLocked(wide, instance);
  if (c == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Stays null when a wide registration named its menu by a string, as no ANSI copy exists then.
  LPCSTR menu = nullptr;
  if (c->menuIsId) {
    menu = reinterpret_cast<LPCSTR>(c->wc.lpszMenuName);
  } else if (c->ansi) {
    menu = c->menuA.c_str();
  }
  *wc = WNDCLASSA{c->wc.style, c->wc.lpfnWndProc, c->wc.cbClsExtra, c->wc.cbWndExtra, c->wc.hInstance,
                  c->wc.hIcon, c->wc.hCursor,     c->wc.hbrBackground, menu,          name};
  return TRUE;
}

bool tvr::UserFindClassForCreate(LPCWSTR name, HINSTANCE instance, WndClass* out) {
  if (name == nullptr) return false;
  {
    // Held only for the search of registered classes, which come first: one of them hides a system
    // class of the same name.
    std::lock_guard guard(All().lock);
    if (const ClassRecord* c = FindLocked(name, instance)) {
      *out = WndClass{c->name,          c->wc.lpfnWndProc, c->wc.style,         c->wc.cbWndExtra, c->wc.cbClsExtra,
                      c->wc.hInstance, c->wc.hbrBackground, c->wc.hCursor,      c->wc.hIcon,      c->atom,
                      false};
      return true;
    }
  }
  return UserSystemClass(name, out);
}

extern "C" DWORD PlatRegisteredClassCount() {
  std::lock_guard guard(All().lock);
  return static_cast<DWORD>(All().list.size());
}

// The index follows the order of registration, and removing a class shifts the later ones down by
// one. Each out pointer may be null; the name lasts as long as its record.
extern "C" BOOL PlatRegisteredClass(DWORD index, const char** name, HINSTANCE* instance, ATOM* atom) {
  std::lock_guard guard(All().lock);
  const auto& list = All().list;
  if (index >= list.size()) return FALSE;
  if (name != nullptr) *name = list[index]->utf8Name.c_str();
  if (instance != nullptr) *instance = list[index]->wc.hInstance;
  if (atom != nullptr) *atom = list[index]->atom;
  return TRUE;
}
