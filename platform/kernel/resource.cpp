// Resources of a module: FindResource over the module's PLATRESOURCE table
// (numbered or named types and names, "#123" names, language fall-back),
// LoadResource, LockResource, SizeofResource, and LoadString over string
// tables of 16 counted UTF-16 strings per block.
#include <algorithm>
#include <cstring>

#include "byteorder.h"
#include "files_internal.h"
#include "module_internal.h"
#include "text.h"

namespace tvr {
namespace {

// A type or name as the caller gave it: a number or a string.
struct ResKey {
  bool numeric = true;
  WORD id = 0;
  std::u16string name;
};

ResKey KeyOf(LPCWSTR value) {
  ResKey k;
  if (IS_INTRESOURCE(value)) {
    k.id = static_cast<WORD>(reinterpret_cast<uintptr_t>(value));
    return k;
  }
  std::u16string_view text(value);
  if (!text.empty() && text[0] == u'#') {
    UINT n = 0;
    for (char16_t c : text.substr(1)) n = (c >= u'0' && c <= u'9') ? n * 10 + (c - u'0') : n;
    k.id = static_cast<WORD>(n);
    return k;
  }
  k.numeric = false;
  k.name = text;
  return k;
}

ResKey KeyOfA(LPCSTR value) {
  if (IS_INTRESOURCE(value)) return KeyOf(reinterpret_cast<LPCWSTR>(value));
  const std::u16string wide = AcpToWide(value);
  return KeyOf(wide.c_str());
}

bool Matches(const ResKey& k, const WCHAR* name, WORD id) {
  if (k.numeric) return name == nullptr && id == k.id;
  return name != nullptr && EqualNoCase(View(name), k.name);
}

// The language order for a neutral request.
int Rank(WORD language) {
  if (language == 0) return 0;
  if (language == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) return 1;
  if (PRIMARYLANGID(language) == LANG_ENGLISH) return 2;
  return 3;
}

// The index of the module's numbered resources, made again when the module
// now points at another table.
void IndexNumbered(PlatModule& m) {
  if (m.indexedTable == m.resources && m.indexedCount == m.resourceCount && m.resources != nullptr) return;
  m.numbered.clear();
  m.numberedTypes.clear();
  for (DWORD i = 0; i < m.resourceCount; ++i) {
    const PLATRESOURCE& r = m.resources[i];
    if (r.typeName != nullptr) continue;
    m.numberedTypes.insert(r.typeId);
    if (r.name == nullptr) m.numbered[static_cast<uint32_t>(r.typeId) << 16 | r.id].push_back(i);
  }
  m.indexedTable = m.resources;
  m.indexedCount = m.resourceCount;
}

// Picks among the resources of the type and name, in table order: the one of
// `language`, or for a neutral request the best ranked.
template <typename Each>
const PLATRESOURCE* Pick(WORD language, Each each) {
  const PLATRESOURCE* best = nullptr;
  bool exact = false;
  each([&](const PLATRESOURCE& r) {
    if (exact) return;
    if (PRIMARYLANGID(language) != LANG_NEUTRAL) {
      if (r.language == language) {
        best = &r;
        exact = true;
      }
    } else if (best == nullptr || Rank(r.language) < Rank(best->language)) {
      best = &r;
    }
  });
  return best;
}

const PLATRESOURCE* Find(PlatModule& m, const ResKey& type, const ResKey& name, WORD language) {
  bool typeSeen = false, nameSeen = false;
  const PLATRESOURCE* best = nullptr;
  if (type.numeric && name.numeric) {
    IndexNumbered(m);
    typeSeen = m.numberedTypes.count(type.id) != 0;
    auto it = m.numbered.find(static_cast<uint32_t>(type.id) << 16 | name.id);
    if (it != m.numbered.end()) {
      nameSeen = true;
      best = Pick(language, [&](auto visit) {
        for (DWORD i : it->second) visit(m.resources[i]);
      });
    }
  } else {
    best = Pick(language, [&](auto visit) {
      for (DWORD i = 0; i < m.resourceCount; ++i) {
        const PLATRESOURCE& r = m.resources[i];
        if (!Matches(type, r.typeName, r.typeId)) continue;
        typeSeen = true;
        if (!Matches(name, r.name, r.id)) continue;
        nameSeen = true;
        visit(r);
      }
    });
  }
  if (best == nullptr) {
    SetLastError(!typeSeen ? ERROR_RESOURCE_TYPE_NOT_FOUND
                           : !nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_LANG_NOT_FOUND);
  }
  return best;
}

HRSRC FindIn(HMODULE module, const ResKey& type, const ResKey& name, WORD language) {
  std::lock_guard guard(LoaderLock());
  PlatModule* m = ModuleOf(module);
  if (m == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<PLATRESOURCE*>(Find(*m, type, name, language)));
}

// The record behind `resource`, checked against the module's table (any
// module's when `module` is NULL).
const PLATRESOURCE* RecordOf(HMODULE module, HRSRC resource) {
  std::lock_guard guard(LoaderLock());
  auto* r = reinterpret_cast<const PLATRESOURCE*>(resource);
  auto holds = [r](const PlatModule* m) {
    return r != nullptr && m != nullptr && m->resources != nullptr && r >= m->resources &&
           r < m->resources + m->resourceCount;
  };
  // A named module is looked at alone, without a list of every module.
  if (module != nullptr) {
    if (holds(ModuleOf(module))) return r;
  } else {
    for (PlatModule* m : ModuleList()) {
      if (holds(m)) return r;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// String `id` of the module: a pointer into the block and its length; false
// when there is no such string (an empty one counts as missing).
bool FindString(HINSTANCE module, UINT id, const BYTE** text, size_t* length) {
  ResKey type, name;
  type.id = 6;  // RT_STRING
  name.id = static_cast<WORD>((id >> 4) + 1);
  HRSRC found = FindIn(module, type, name, 0);
  if (found == nullptr) return false;
  auto* r = reinterpret_cast<const PLATRESOURCE*>(found);
  size_t at = 0;
  for (UINT i = 0; i <= (id & 15); ++i) {
    if (at + 2 > r->size) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return false;
    }
    const size_t n = Get16Le(r->data + at);
    if (at + 2 + n * 2 > r->size) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return false;
    }
    if (i == (id & 15)) {
      *text = r->data + at + 2;
      *length = n;
      if (n == 0) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return n > 0;
    }
    at += 2 + n * 2;
  }
  return false;
}

std::u16string ToWide(const BYTE* text, size_t length) {
  std::u16string out(length, u'\0');
  for (size_t i = 0; i < length; ++i) out[i] = Get16Le(text + 2 * i);
  return out;
}

ResKey KeyOf(LPCSTR value) { return KeyOfA(value); }

// FindResourceEx and FindResource for either character type: a null type or
// name fails with its own error; `api` names the call for failure injection.
template <typename Char>
HRSRC FindNamed(const char* api, HMODULE module, const Char* type, const Char* name, WORD language) {
  if (InjectedFailure(api)) return nullptr;
  if (type == nullptr || name == nullptr) {
    SetLastError(type == nullptr ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return FindIn(module, KeyOf(type), KeyOf(name), language);
}

}  // namespace
}  // namespace tvr

extern "C" HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
  return tvr::FindNamed("FindResourceExW", module, type, name, language);
}
extern "C" HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
  return tvr::FindNamed("FindResourceExA", module, type, name, language);
}
extern "C" HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  return tvr::FindNamed("FindResourceW", module, type, name, 0);
}
extern "C" HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  return tvr::FindNamed("FindResourceA", module, type, name, 0);
}

extern "C" HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
  if (tvr::InjectedFailure("LoadResource")) return nullptr;
  const PLATRESOURCE* r = tvr::RecordOf(module, resource);
  // The bytes are read-only; a resource of no bytes still gets a handle.
  static const BYTE kEmpty[4] = {};
  if (r == nullptr) return nullptr;
  return const_cast<BYTE*>(r->data != nullptr ? r->data : kEmpty);
}

extern "C" LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

extern "C" DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
  if (tvr::InjectedFailure("SizeofResource")) return 0;
  const PLATRESOURCE* r = tvr::RecordOf(module, resource);
  return r != nullptr ? r->size : 0;
}

extern "C" BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

extern "C" int WINAPI LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  if (tvr::InjectedFailure("LoadStringW")) return 0;
  if (buffer == nullptr || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const BYTE* text = nullptr;
  size_t length = 0;
  const bool found = tvr::FindString(module, id, &text, &length);
  if (size == 0) {
    // The read-only pointer form: the string in place, not terminated.
    *reinterpret_cast<const WCHAR**>(buffer) = found ? reinterpret_cast<const WCHAR*>(text) : nullptr;
    return found ? static_cast<int>(length) : 0;
  }
  const size_t n = found ? std::min(length, static_cast<size_t>(size - 1)) : 0;
  if (n > 0) std::memcpy(buffer, text, n * 2);
  buffer[n] = 0;
  return static_cast<int>(n);
}

extern "C" int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (tvr::InjectedFailure("LoadStringA")) return 0;
  if (buffer == nullptr || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const BYTE* text = nullptr;
  size_t length = 0;
  std::string narrow;
  if (tvr::FindString(module, id, &text, &length)) narrow = tvr::WideToAcp(tvr::ToWide(text, length));
  const size_t n = std::min(narrow.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, narrow.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
