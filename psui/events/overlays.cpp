// The overlay list kept in printer data, read and edited entry by entry
// through the serialised spooler access.
#include "psui/events/overlays.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/spoolaccess.h"
#include "common/spoolaccess_ps.h"

namespace {

// Keeps a list as a count plus numbered values, Macro1 up to Macro<count>, in the printer's data.
// Readers walk from 1 to the count, so the numbers must have no gaps: adding writes the new entry
// before raising the count, and deleting moves later entries down before lowering it. Names are
// wide in the store and ANSI in memory, and GetOverlayName and SetOverlayName convert between the
// two. Nothing is cached, so every call reads the count afresh.
constexpr char16_t kCountName[] = u"Number of Macros";

std::u16string EntryName(DWORD number) {
  char text[24];
  // The longest result, "Macro4294967295", fits in 24 bytes. It is plain ASCII, so copying char by
  // char widens it correctly.
  std::snprintf(text, sizeof text, "Macro%lu", static_cast<unsigned long>(number));
  return std::u16string(text, text + std::strlen(text));
}

bool SameNoCase(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

}  // namespace

// A missing value, a failed read or a size other than four bytes counts as an empty list.
DWORD GetNumberOfOverlays(HANDLE printer) {
  DWORD type = 0, count = 0, needed = 0;
  if (TvrGetPrinterData(printer, kCountName, &type, reinterpret_cast<LPBYTE>(&count), sizeof count, &needed) !=
          ERROR_SUCCESS ||
      needed != sizeof count) {
    return 0;
  }
  return count;
}

BOOL SetNumberOfOverlays(HANDLE printer, DWORD count) {
  return TvrSetPrinterData(printer, kCountName, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) ==
         ERROR_SUCCESS;
}

// Null stands for a missing, empty or overlong entry and for short memory. The caller frees the
// name from the same heap.
LPSTR GetOverlayName(HANDLE heap, HANDLE printer, DWORD number) {
  WCHAR wide[260] = {};
  DWORD type = 0, needed = 0;
  const std::u16string name = EntryName(number);
  // The last unit is kept out of the read and stays zero, so stored text without a terminator
  // still ends.
  if (TvrGetPrinterData(printer, name.c_str(), &type, reinterpret_cast<LPBYTE>(wide), sizeof wide - 2, &needed) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  if (wide[0] == 0) return nullptr;
  auto* out = static_cast<LPSTR>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 260));
  if (out == nullptr) return nullptr;
  WideCharToMultiByte(CP_ACP, 0, wide, -1, out, 259, nullptr, nullptr);
  return out;
}

BOOL SetOverlayName(HANDLE printer, DWORD number, LPCSTR name) {
  WCHAR wide[260] = {};
  // The count includes the terminator, which is stored too: "Logo" gives 5 units, or 10 bytes. A
  // name that does not fit gives 0 and is refused.
  const int units = MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 259);
  if (units <= 0) return FALSE;
  const std::u16string value = EntryName(number);
  return TvrSetPrinterData(printer, value.c_str(), REG_SZ, reinterpret_cast<const BYTE*>(wide),
                           static_cast<DWORD>(units) * 2) == ERROR_SUCCESS;
}

// All or nothing: one unreadable entry or failed allocation frees the list built so far. Null
// therefore means either an empty list or a failure. The caller owns the entries.
OVERLAYENTRY* CreateOverlayListFromReg(HANDLE printer, HANDLE heap) {
  const DWORD count = GetNumberOfOverlays(printer);
  OVERLAYENTRY* list = nullptr;
  for (DWORD number = 1; number <= count; ++number) {
    LPSTR name = GetOverlayName(heap, printer, number);
    OVERLAYENTRY* entry = name != nullptr ? AllocOverlayStruct(heap, &list) : nullptr;
    if (entry == nullptr) {
      if (name != nullptr) HeapFree(heap, 0, name);
      FreeOverlayList(heap, list);
      return nullptr;
    }
    lstrcpynA(entry->name, name, sizeof entry->name);
    HeapFree(heap, 0, name);
  }
  return list;
}

BOOL AddOverlayToReg(HANDLE printer, LPCSTR name) {
  if (name == nullptr || name[0] == 0) return FALSE;
  const DWORD count = GetNumberOfOverlays(printer);
  // With three entries this writes Macro4, then the count 4. If the count cannot be written,
  // Macro4 stays outside the list and the next add overwrites it.
  if (!SetOverlayName(printer, count + 1, name)) return FALSE;
  return SetNumberOfOverlays(printer, count + 1);
}

BOOL DeleteOverlayFromReg(HANDLE heap, HANDLE printer, const OVERLAYENTRY* entry) {
  if (entry == nullptr) return FALSE;
  const DWORD count = GetNumberOfOverlays(printer);
  DWORD found = 0;
  for (DWORD number = 1; number <= count && found == 0; ++number) {
    LPSTR name = GetOverlayName(heap, printer, number);
    // The first exact match is taken, case included, unlike the check in
    // VerifyOverlayDescriptiveName.
    if (name != nullptr && std::strcmp(name, entry->name) == 0) found = number;
    if (name != nullptr) HeapFree(heap, 0, name);
  }
  if (found == 0) return FALSE;
  // Deleting 2 of 4 copies Macro3 to Macro2 and Macro4 to Macro3; then Macro4 is removed and the
  // count becomes 3.
  for (DWORD number = found; number < count; ++number) {
    LPSTR next = GetOverlayName(heap, printer, number + 1);
    if (next == nullptr) return FALSE;
    const BOOL moved = SetOverlayName(printer, number, next);
    HeapFree(heap, 0, next);
    if (!moved) return FALSE;
  }
  // The last value goes, so that no empty entry lingers past the count.
  TvrDelPrinterData(printer, EntryName(count).c_str());
  return SetNumberOfOverlays(printer, count - 1);
}

BOOL DeleteAllOverlaysFromReg(HANDLE printer) {
  const DWORD count = GetNumberOfOverlays(printer);
  if (count == 0) return FALSE;
  // Results are ignored, so an entry that is already gone does not stop the rest; setting the
  // count to 0 decides the answer.
  for (DWORD number = 1; number <= count; ++number) TvrDelPrinterData(printer, EntryName(number).c_str());
  return SetNumberOfOverlays(printer, 0);
}

// TRUE means the name is not empty and not yet in the list. Case is ignored, so "LOGO" is refused
// beside "Logo"; entries that cannot be read are passed over.
BOOL VerifyOverlayDescriptiveName(HANDLE heap, HANDLE printer, const OVERLAYENTRY* entry) {
  if (entry == nullptr || entry->name[0] == 0) return FALSE;
  const DWORD count = GetNumberOfOverlays(printer);
  for (DWORD number = 1; number <= count; ++number) {
    LPSTR name = GetOverlayName(heap, printer, number);
    const bool same = name != nullptr && SameNoCase(name, entry->name);
    if (name != nullptr) HeapFree(heap, 0, name);
    if (same) return FALSE;
  }
  return TRUE;
}
