// The forms calls: EnumForms, GetForm, AddForm, SetForm and DeleteForm. User
// forms are values of the Forms key, each a REG_BINARY of eight DWORDs: the
// size, the imageable area, the order of adding and the flags.
#include <algorithm>

#include "spooler/forms.h"

namespace tvr::spool {

namespace {

struct Form {
  Str name;
  DWORD flags = FORM_USER;
  SIZEL size{};
  RECTL area{};
  DWORD order = 0;
};

struct StoredForm {
  LONG cx, cy, left, top, right, bottom;
  DWORD order, flags;
};
static_assert(sizeof(StoredForm) == 32);

// The user forms among the values of the forms key, in their order.
std::vector<Form> UserForms(const std::vector<Value>& values) {
  std::vector<Form> forms;
  for (const Value& v : values) {
    if (v.type != REG_BINARY || v.data.size() != sizeof(StoredForm)) continue;
    StoredForm s;
    std::memcpy(&s, v.data.data(), sizeof s);
    forms.push_back(Form{v.name, s.flags, {s.cx, s.cy}, {s.left, s.top, s.right, s.bottom}, s.order});
  }
  std::stable_sort(forms.begin(), forms.end(), [](const Form& a, const Form& b) { return a.order < b.order; });
  return forms;
}

// Every form, the built-in ones first. Kept from one call to the next while
// the forms key's mark holds (or, with no forms key, while no user form was
// kept); the caller holds the lock, and the list holds until its next call.
const std::vector<Form>& AllForms() {
  static std::vector<Form> forms;
  static RegMark mark;
  static bool withKey = false;
  const size_t builtins = BuiltinForms().size();
  if (withKey ? RegMarkCurrent(mark) : forms.size() == builtins) {
    const std::vector<Value>* values = nullptr;
    // Without a key, a key made since must still be seen.
    if (withKey || KeptValues(FormsPath(), &values) != ERROR_SUCCESS) return forms;
  }
  // The built-in forms lead the list and never change: only the user forms
  // after them are read again.
  if (forms.size() < builtins) {
    forms.clear();
    for (const BuiltinForm& b : BuiltinForms()) {
      forms.push_back(Form{b.name, FORM_BUILTIN, {b.cx, b.cy}, {0, 0, b.cx, b.cy}, 0});
    }
  } else {
    forms.erase(forms.begin() + static_cast<std::ptrdiff_t>(builtins), forms.end());
  }
  const std::vector<Value>* values = nullptr;
  withKey = KeptValues(FormsPath(), &values, &mark) == ERROR_SUCCESS;
  if (withKey) {
    for (Form& f : UserForms(*values)) forms.push_back(std::move(f));
  }
  return forms;
}

// The form of that name (any case), or NULL.
const Form* Find(const std::vector<Form>& forms, StrView name) {
  for (const Form& f : forms) {
    if (EqualNoCase(f.name, name)) return &f;
  }
  return nullptr;
}

// The form `name` that SetForm and DeleteForm may change, in the kept list
// (valid as AllForms' result); ERROR_INVALID_HANDLE, ERROR_INVALID_FORM_NAME,
// or ERROR_INVALID_PARAMETER for a built-in form. The caller holds the lock.
DWORD FindUserForm(HANDLE h, StrView name, const Form** form) {
  if (FindHandle(h) == nullptr) return ERROR_INVALID_HANDLE;
  *form = Find(AllForms(), name);
  if (*form == nullptr) return ERROR_INVALID_FORM_NAME;
  return (*form)->flags == FORM_BUILTIN ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

template <class Ch>
void FillForm(Packer<Ch>& p, BYTE* at, const Form& f) {
  Rec<Ch, FORM_INFO_1A, FORM_INFO_1W> r{};
  r.Flags = f.flags;
  r.pName = p.Str(f.name);
  r.Size = f.size;
  r.ImageableArea = f.area;
  Put(at, r);
}

DWORD CheckForm(const Form& f) {
  if (f.name.empty() || f.name.size() >= CCHFORMNAME) return ERROR_INVALID_FORM_NAME;
  if (f.size.cx <= 0 || f.size.cy <= 0) return ERROR_INVALID_FORM_SIZE;
  const RECTL& a = f.area;
  if (a.left < 0 || a.top < 0 || a.right <= a.left || a.bottom <= a.top || a.right > f.size.cx ||
      a.bottom > f.size.cy) {
    return ERROR_INVALID_FORM_SIZE;
  }
  return ERROR_SUCCESS;
}

DWORD StoreForm(const Form& f) {
  Key key;
  LONG rc = OpenKey(FormsPath(), true, key);
  if (rc != ERROR_SUCCESS) return rc;
  StoredForm s{f.size.cx, f.size.cy, f.area.left, f.area.top, f.area.right, f.area.bottom, f.order, f.flags};
  return WriteValue(key.h, f.name.c_str(), REG_BINARY, &s, sizeof s);
}

// The form record of an AddForm or SetForm call, in wide form.
template <class Ch>
bool ReadFormArg(DWORD level, const BYTE* arg, Form& f, DWORD* error) {
  if (level != 1) return *error = ERROR_INVALID_LEVEL, false;
  if (arg == nullptr) return *error = ERROR_INVALID_PARAMETER, false;
  Rec<Ch, FORM_INFO_1A, FORM_INFO_1W> r;
  std::memcpy(&r, arg, sizeof r);
  if constexpr (std::is_same_v<Ch, char>) {
    f.name = FromAnsi(r.pName);
  } else {
    f.name = Str(View(r.pName));
  }
  f.flags = r.Flags == FORM_PRINTER ? FORM_PRINTER : FORM_USER;
  f.size = r.Size;
  f.area = r.ImageableArea;
  *error = CheckForm(f);
  return *error == ERROR_SUCCESS;
}

template <class Ch>
BOOL EnumFormsT(HANDLE h, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (pcbNeeded == nullptr || pcReturned == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  std::lock_guard guard(Lock());
  if (FindHandle(h) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  const std::vector<Form>& forms = AllForms();
  auto fill = [&](Packer<Ch>& p, BYTE* at, DWORD i) { FillForm(p, at, forms[i]); };
  if (!PackRecords<Ch>(buf, cb, pcbNeeded, sizeof(FORM_INFO_1W), static_cast<DWORD>(forms.size()), fill)) return FALSE;
  *pcReturned = static_cast<DWORD>(forms.size());
  return TRUE;
}

BOOL GetFormT(HANDLE h, StrView name, DWORD level, bool ansi, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded) {
  if (pcbNeeded == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(Lock());
  if (FindHandle(h) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  const std::vector<Form>& forms = AllForms();
  const Form* f = Find(forms, name);
  if (f == nullptr) return Fail(ERROR_INVALID_FORM_NAME);
  if (ansi) {
    return PackRecords<char>(buf, cb, pcbNeeded, sizeof(FORM_INFO_1A), 1,
                             [&](Packer<char>& p, BYTE* at, DWORD) { FillForm(p, at, *f); });
  }
  return PackRecords<char16_t>(buf, cb, pcbNeeded, sizeof(FORM_INFO_1W), 1,
                               [&](Packer<char16_t>& p, BYTE* at, DWORD) { FillForm(p, at, *f); });
}

// The forms database belongs to the machine: changing it takes the right to
// administer the print server, whatever handle the call comes through.
bool MayChangeForms() { return (DeniedAccess(StrView()) & SERVER_ACCESS_ADMINISTER) == 0; }

template <class Ch>
BOOL AddFormT(HANDLE h, DWORD level, LPBYTE arg) {
  std::lock_guard guard(Lock());
  if (FindHandle(h) == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (!MayChangeForms()) return Fail(ERROR_ACCESS_DENIED);
  Form f;
  DWORD error = 0;
  if (!ReadFormArg<Ch>(level, arg, f, &error)) return Fail(error);
  const std::vector<Form>& forms = AllForms();
  if (Find(forms, f.name) != nullptr) return Fail(ERROR_FILE_EXISTS);
  DWORD last = 0;
  for (const Form& u : forms) last = std::max(last, u.order);
  f.order = last + 1;
  DWORD rc = StoreForm(f);
  return rc == ERROR_SUCCESS ? TRUE : Fail(rc);
}

template <class Ch>
BOOL SetFormT(HANDLE h, StrView name, DWORD level, LPBYTE arg) {
  std::lock_guard guard(Lock());
  const Form* old = nullptr;
  if (DWORD e = FindUserForm(h, name, &old); e != ERROR_SUCCESS) return Fail(e);
  if (!MayChangeForms()) return Fail(ERROR_ACCESS_DENIED);
  // The name and order are taken before anything else runs, since the kept
  // list may be read again.
  Str oldName = old->name;
  const DWORD oldOrder = old->order;
  Form f;
  DWORD error = 0;
  if (!ReadFormArg<Ch>(level, arg, f, &error) && error != ERROR_INVALID_FORM_NAME) return Fail(error);
  f.name = std::move(oldName);
  f.order = oldOrder;
  if ((error = CheckForm(f)) != ERROR_SUCCESS) return Fail(error);
  DWORD rc = StoreForm(f);
  return rc == ERROR_SUCCESS ? TRUE : Fail(rc);
}

BOOL DeleteFormT(HANDLE h, StrView name) {
  std::lock_guard guard(Lock());
  const Form* f = nullptr;
  if (DWORD e = FindUserForm(h, name, &f); e != ERROR_SUCCESS) return Fail(e);
  if (!MayChangeForms()) return Fail(ERROR_ACCESS_DENIED);
  const Str stored = f->name;
  Key key;
  LONG rc = OpenKey(FormsPath(), false, key);
  if (rc == ERROR_SUCCESS) rc = RegDeleteValueW(key.h, stored.c_str());
  return rc == ERROR_SUCCESS ? TRUE : Fail(static_cast<DWORD>(rc));
}

}  // namespace

}  // namespace tvr::spool

using namespace tvr;
using namespace tvr::spool;

extern "C" BOOL WINAPI EnumFormsA(HANDLE h, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (auto injected = Injected("EnumFormsA")) return Fail(*injected);
  return EnumFormsT<char>(h, level, buf, cb, pcbNeeded, pcReturned);
}

extern "C" BOOL WINAPI EnumFormsW(HANDLE h, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (auto injected = Injected("EnumFormsW")) return Fail(*injected);
  return EnumFormsT<char16_t>(h, level, buf, cb, pcbNeeded, pcReturned);
}

extern "C" BOOL WINAPI GetFormA(HANDLE h, LPSTR name, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetFormA")) return Fail(*injected);
  return GetFormT(h, FromAnsi(name), level, true, buf, cb, pcbNeeded);
}

extern "C" BOOL WINAPI GetFormW(HANDLE h, LPWSTR name, DWORD level, LPBYTE buf, DWORD cb, LPDWORD pcbNeeded) {
  if (auto injected = Injected("GetFormW")) return Fail(*injected);
  return GetFormT(h, View(name), level, false, buf, cb, pcbNeeded);
}

extern "C" BOOL WINAPI AddFormA(HANDLE h, DWORD level, LPBYTE form) {
  if (auto injected = Injected("AddFormA")) return Fail(*injected);
  return AddFormT<char>(h, level, form);
}

extern "C" BOOL WINAPI AddFormW(HANDLE h, DWORD level, LPBYTE form) {
  if (auto injected = Injected("AddFormW")) return Fail(*injected);
  return AddFormT<char16_t>(h, level, form);
}

extern "C" BOOL WINAPI SetFormA(HANDLE h, LPSTR name, DWORD level, LPBYTE form) {
  if (auto injected = Injected("SetFormA")) return Fail(*injected);
  return SetFormT<char>(h, FromAnsi(name), level, form);
}

extern "C" BOOL WINAPI SetFormW(HANDLE h, LPWSTR name, DWORD level, LPBYTE form) {
  if (auto injected = Injected("SetFormW")) return Fail(*injected);
  return SetFormT<char16_t>(h, View(name), level, form);
}

extern "C" BOOL WINAPI DeleteFormA(HANDLE h, LPSTR name) {
  if (auto injected = Injected("DeleteFormA")) return Fail(*injected);
  return DeleteFormT(h, FromAnsi(name));
}

extern "C" BOOL WINAPI DeleteFormW(HANDLE h, LPWSTR name) {
  if (auto injected = Injected("DeleteFormW")) return Fail(*injected);
  return DeleteFormT(h, View(name));
}
