// The sheet's working copy of the watermark list, kept on the context's heap
// as {32-bit size, the list's bytes} until the sheet's settings are
// committed, and the small tree and text helpers of the routines.
#include "pclui/request/routines2_util.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "pclui/request/routines2.h"

namespace {

// Lets a sheet edit watermarks without touching the printer until commit. OpenSheetWatermarks
// builds a list from the pending block or, without one, from the printer's list;
// KeepSheetWatermarks turns the edited list into a new pending block, and CommitWatermarkEdits
// writes that block out and drops it. They share context->pendingWatermarks, where null means no
// edits. The remaining helpers convert node text and select or remove nodes.
constexpr DWORD kPendingHead = 4;

// The result points into the pending block, so the block must exist and the pointer dies with it.
const BYTE* PendingBytes(const PCLUIDATA* context, DWORD* size) {
  *size = Get32Le(context->pendingWatermarks);
  return context->pendingWatermarks + kPendingHead;
}

}  // namespace

HRECLIST OpenSheetWatermarks(PCLUIDATA* context) {
  if (context == nullptr) return nullptr;
  // Pending edits win over the printer's list, so a second edit builds on the first.
  if (context->pendingWatermarks != nullptr) {
    DWORD size = 0;
    const BYTE* bytes = PendingBytes(context, &size);
    return WatermarkListFromBytes(bytes, size);
  }
  // A copy that is not bound to printer data, so that no change of the
  // sheet's reaches the printer before the commit.
  HRECLIST stored = OpenWatermarkList(context->printerNameA);
  if (stored == nullptr) return nullptr;
  DWORD size = 0;
  const BYTE* bytes = RECLIST_Bytes(stored, &size);
  // Built before stored is freed, because the bytes were obtained from it.
  HRECLIST copy = WatermarkListFromBytes(bytes, size);
  RECLIST_Free(stored);
  return copy;
}

// Takes over the list and frees it on success and failure alike; the caller must not use it
// afterwards.
BOOL KeepSheetWatermarks(PCLUIDATA* context, HRECLIST list) {
  if (context == nullptr || list == nullptr) {
    RECLIST_Free(list);
    return FALSE;
  }
  DWORD size = 0;
  const BYTE* bytes = RECLIST_Bytes(list, &size);
  // A list of 100 bytes takes a block of 104. An empty list still gets a 4-byte block, which keeps
  // "all removed" distinct from "no edits".
  auto* block = static_cast<LPBYTE>(HeapAlloc(context->heap, 0, kPendingHead + size));
  if (block != nullptr) {
    Put32Le(block, size);
    if (size != 0) std::memcpy(block + kPendingHead, bytes, size);
    // The old block goes only once the new one is filled, so a failed allocation keeps the earlier
    // edits.
    if (context->pendingWatermarks != nullptr) HeapFree(context->heap, 0, context->pendingWatermarks);
    context->pendingWatermarks = block;
  }
  RECLIST_Free(list);
  return block != nullptr;
}

BOOL HaveWatermarkEdits(const PCLUIDATA* context) {
  return context != nullptr && context->pendingWatermarks != nullptr;
}

DWORD CommitWatermarkEdits(PCLUIDATA* context) {
  if (!HaveWatermarkEdits(context)) return ERROR_SUCCESS;
  DWORD size = 0;
  const BYTE* bytes = PendingBytes(context, &size);
  const DWORD written = TvrSetPrinterDataA(context->printer, kWatermarkValue, REG_BINARY, bytes, size);
  if (written != ERROR_SUCCESS) return written;
  HeapFree(context->heap, 0, context->pendingWatermarks);
  context->pendingWatermarks = nullptr;
  return ERROR_SUCCESS;
}

// On failure *out is left unchanged; longer text is cut to bytes - 1 bytes.
bool NodeAnsiAt(UINODE* node, LPCWSTR path, DWORD bytes, std::string* out) {
  std::u16string text;
  if (!NodeGetStringAt(node, path, &text)) return false;
  std::vector<char> buffer(bytes + 1, 0);
  UiWideToAnsiBounded(text.c_str(), buffer.data(), bytes);
  *out = buffer.data();
  return true;
}

bool NodeAnsi(UINODE* node, DWORD bytes, std::string* out) {
  std::u16string text;
  if (ValueGetString(NodeValue(node), &text) != 0) return false;
  std::vector<char> buffer(bytes + 1, 0);
  UiWideToAnsiBounded(text.c_str(), buffer.data(), bytes);
  *out = buffer.data();
  return true;
}

// One unit per byte is enough, since ANSI text never needs more UTF-16 units than it has bytes.
std::u16string WideFromAnsi(LPCSTR text) {
  if (text == nullptr) return u"";
  std::vector<WCHAR> buffer(strlen(text) + 1, 0);
  UiAnsiToWideBounded(text, buffer.data(), static_cast<DWORD>(buffer.size()));
  return buffer.data();
}

std::u16string WideNumber(LONG number) {
  // The longest 32-bit value, -2147483648, needs 12 bytes with its terminator.
  char text[16];
  snprintf(text, sizeof text, "%ld", static_cast<long>(number));
  return std::u16string(text, text + strlen(text));
}

HRESULT SelectOrDefault(UINODE* node, UINODE* option) {
  if (option == nullptr) option = getOptionListDefault(node);
  if (option == nullptr) return UIREQ_NOT_DONE;
  return ValueSetOption(NodeValue(node), option);
}

bool SelectedName(UINODE* node, std::u16string* out) {
  UINODE* option = SelectedOption(node);
  if (option == nullptr) return false;
  *out = NodeName(option);
  return true;
}

bool RemoveChildNamed(UINODE* collection, const std::u16string& name) {
  UINODELIST* children = NodeChildren(collection);
  if (children == nullptr) return false;
  bool removed = false;
  // The removed flag ends the loop after the first match, so a later child of the same name stays.
  for (ListFirst(children); !removed && ListIsValid(children); ListNext(children)) {
    if (NodeName(ListCurrent(children)) != name) continue;
    ListRemoveCurrent(children);
    removed = true;
  }
  ListRelease(children);
  return removed;
}

// Trims outer spaces in place, so "  Draft 1 " becomes "Draft 1"; a blank name is refused
// unchanged.
bool TidyUserName(std::string* name) {
  const size_t first = name->find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const size_t last = name->find_last_not_of(' ');
  *name = name->substr(first, last - first + 1);
  // Unsigned, so that bytes from 0x80 up do not turn negative and fail the control-character test.
  for (unsigned char c : *name)
    if (c < 0x20 || c == '\\') return false;
  return true;
}
