// The font requests: the TrueType download format and character sets, the
// font download, and the TrueType substitution table with its nodes.
#include "psui/request/fonts_subst.h"

#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/spoolaccess.h"
#include "common/strcopy.h"
#include "psui/core/dllinit.h"
#include "psui/request/routines2.h"

namespace {

// The engine's option name for a face without a device font. Stored pairs hold an empty font
// instead; getSubFont and setSubFont translate between the two.
constexpr char16_t kDownload[] = u"Download";
// Bits of the job option word that choose the output kind, the hold kind and
// the keep-duplicates flag.
constexpr DWORD kOutputBits = 0x3FF;

// A null text counts as length 0, just as Same treats null as equal to an empty string, so entries
// without a font need no case of their own.
size_t Length(LPCWSTR text) {
  size_t n = 0;
  while (text != nullptr && text[n] != 0) ++n;
  return n;
}

bool Same(LPCWSTR a, LPCWSTR b) { return lstrcmpW(a != nullptr ? a : u"", b != nullptr ? b : u"") == 0; }

// A node named by `name` under the list at `listPath`, cloned from
// `templatePath`, with the name in its "resId"; nothing when the list or the
// template is missing or the list has the name already.
void AddNamedNode(LPCWSTR name, UINODE* root, LPCWSTR listPath, LPCWSTR templatePath) {
  if (name == nullptr || name[0] == 0 || root == nullptr) return;
  UINODE* list = NodeFind(root, listPath);
  // The name itself is the node name and the key, so a second call for the same face or family
  // finds the first node and adds nothing.
  if (list == nullptr || NodeFind(list, name) != nullptr) return;
  UINODE* templ = NodeFind(root, templatePath);
  UINODE* clone = templ != nullptr ? NodeClone(templ) : nullptr;
  if (clone == nullptr) return;
  NodeSetName(clone, name);
  if (!NodeAppendChild(list, clone)) return;
  NodeSetStringAt(clone, u"resId", name);
}

}  // namespace

// The substitution table ----------------------------------------------------------

TTSUBSTNODE* ParseSubTablePairs(const BYTE* bytes, DWORD size) {
  if (bytes == nullptr) return nullptr;
  TTSUBSTNODE* list = nullptr;
  // The size is in bytes and the count in 16-bit units, so an odd last byte is ignored: 7 bytes
  // give 3 units.
  const size_t count = size / sizeof(WCHAR);
  size_t at = 0;
  // The string from `at` up to its terminator; false when none ends within
  // the bytes.
  auto take = [&](std::u16string* out) {
    out->clear();
    for (; at < count; ++at) {
      char16_t unit = static_cast<char16_t>(Get16Le(bytes + 2 * at));
      if (unit == 0) {
        ++at;
        return true;
      }
      out->push_back(unit);
    }
    return false;
  };
  std::u16string face, font;
  // "Arial", "Helvetica", "Courier New", "" and a closing empty string give two pairs, with
  // Courier New at the head of the list. An empty font does not end the reading, only an empty
  // face does. A face whose font is cut off is dropped, while the pairs before it are kept.
  while (take(&face) && !face.empty() && take(&font)) {
    TTSUBSTNODE* node = NewSubstNode(face.c_str(), face.size(), font.c_str(), font.size());
    if (node == nullptr) break;
    node->next = list;
    list = node;
  }
  return list;
}

TTSUBSTNODE* getSubTableFromReg(UIDATA* context) {
  if (context == nullptr) return nullptr;
  DWORD version = 0, type = 0, needed = 0;
  // The version starts at 0 and must read as exactly 2, so a missing value and another version
  // both answer null before the pairs are touched.
  if (TvrGetPrinterDataW(context->printer, u"TTFontSubTableVer", &type, reinterpret_cast<LPBYTE>(&version),
                         sizeof(version), &needed) != ERROR_SUCCESS || version != 2) {
    return nullptr;
  }
  DWORD size = 0;
  PBYTE bytes = GetPrinterDataFromRegistry(context->printer, &size, PAIR_TTSUBST);
  if (bytes == nullptr) return nullptr;
  TTSUBSTNODE* list = ParseSubTablePairs(bytes, size);
  // The buffer can go before the list is used, because ParseSubTablePairs builds each string in
  // locals of its own and no node is made from a pointer into these bytes.
  GlobalFree(bytes);
  return list;
}

BOOL getSubFont(UIDATA* context, LPCWSTR face, LPWSTR buffer) {
  if (context == nullptr || face == nullptr || buffer == nullptr) return FALSE;
  TTSUBSTNODE* list = CurrentTrueTypeSubstTable(context->printer, ghFontRes);
  BOOL found = FALSE;
  for (TTSUBSTNODE* node = list; node != nullptr && !found; node = node->next) {
    if (!Same(node->face, face)) continue;
    // The first entry of the face decides. Its font is copied out here because the list is freed
    // before the return; a face without an entry leaves `buffer` untouched.
    CopyStringW(buffer, node->font != nullptr && node->font[0] != 0 ? node->font : kDownload, 64);
    found = TRUE;
  }
  FreeSubTable(list);
  return found;
}

// Builds a new list from the stored one without the face, adds the new pair if it is needed, and
// saves the whole. All the lists are local to the call and are freed at the end, whether or not
// anything was saved.
BOOL setSubFont(UIDATA* context, LPCWSTR face, LPCWSTR font) {
  if (context == nullptr || face == nullptr) return FALSE;
  LPCWSTR wanted = font == nullptr || Same(font, kDownload) ? u"" : font;
  TTSUBSTNODE* stored = getSubTableFromReg(context);
  TTSUBSTNODE* kept = nullptr;
  for (TTSUBSTNODE* node = stored; node != nullptr; node = node->next) {
    // Each entry of the face is left out, so duplicates in the stored table disappear as well.
    // Prepending the copies turns the backwards list from getSubTableFromReg into stored order
    // again.
    if (Same(node->face, face)) continue;
    TTSUBSTNODE* copy = NewSubstNode(node->face, Length(node->face), node->font, Length(node->font));
    if (copy == nullptr) continue;
    copy->next = kept;
    kept = copy;
  }
  TTSUBSTNODE* defaults = DefaultTrueTypeSubstTable(ghFontRes);
  TTSUBSTNODE* standard = FindTrueTypeSubst(&defaults, face);
  // Only a difference from the defaults is stored. If the default for Arial is Helvetica, choosing
  // Helvetica adds no pair, while "Download" adds (Arial, "") to override it. For a face without a
  // default, "Download" adds nothing and a real font is stored.
  bool add = standard != nullptr ? !Same(standard->font, wanted) : wanted[0] != 0;
  if (add) {
    TTSUBSTNODE* pair = NewSubstNode(face, Length(face), wanted, Length(wanted));
    if (pair != nullptr) {
      pair->next = kept;
      kept = pair;
    }
  }
  if (context->mayChange) SaveTrueTypeSubstTable(context->printer, ghFontRes, kept);
  FreeSubTable(defaults);
  FreeSubTable(stored);
  FreeSubTable(kept);
  return TRUE;
}

BOOL SetDefaultSubTable(UIDATA* context) {
  if (context == nullptr || !context->mayChange) return FALSE;
  SaveTrueTypeSubstTable(context->printer, ghFontRes, nullptr);
  return TRUE;
}

void AddTTSubFont(LPCWSTR face, UINODE* root) {
  AddNamedNode(face, root, u"\\PSDevmode\\FontSubstitution\\Options", u"\\Templates\\TTSubstutition");
}

void AddDevSubFont(LPCWSTR name, UINODE* root) {
  AddNamedNode(name, root, u"\\PSDevmode\\DevFontSubs", u"\\Templates\\DevFontSub");
}

DWORD EnumTTSubFonts(UIDATA*, UINODE*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 1;
}

DWORD EnumDevFontFamilies(UIDATA*, UINODE*) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 1;
}

INT_PTR RunDownloadFontsDialog(UIDATA*, HWND) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return 0;
}

BOOL downloadFonts(UIDATA* context, HWND window) {
  if (context == nullptr) return FALSE;
  PSDEVMODE& dm = context->devMode;
  DWORD output = dm.flags1 & kOutputBits;
  DWORD tracking = dm.accountTracking;
  // `dm` refers to the context's own settings, so the call below, which gets the same context,
  // runs with the low ten bits of flags1 and the account tracking at zero. Both must be saved
  // before this point.
  dm.flags1 &= ~kOutputBits;
  dm.accountTracking = 0;
  RunDownloadFontsDialog(context, window);
  // The saved bits are merged in by OR, which gives back the old value exactly as long as the ten
  // bits are still zero.
  dm.flags1 |= output;
  dm.accountTracking = tracking;
  return TRUE;
}

// Requests ----------------------------------------------------------------------------

HRESULT do_FontDownloadFormat(UIREQUEST* request) {
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  if (ReqDirection(request) == UIREQ_GET) {
    WCHAR format[16] = {};
    if (!getFontDownloadFormat(context, format)) return 1;
    return setOption(node, format);
  }
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = SelectedOption(node);
  // Without a selected option nothing is stored and setApply is not reached.
  if (option == nullptr) return 1;
  setFontDownloadFormat(context, NodeName(option).c_str());
  setApply(request, TRUE);
  return 0;
}

HRESULT do_CharSet(UIREQUEST* request) {
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  // One handler serves all the character sets: the node's name says which one is read or switched,
  // so a node without a name cannot be handled.
  std::u16string name = NodeName(node);
  if (name.empty()) return 1;
  UIVALUE* value = NodeValue(node);
  if (ReqDirection(request) == UIREQ_GET) return ValueSetBool(value, isCharSetEnabled(context, name.c_str()));
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  BYTE on = 0;
  // ValueGetBool answers 0 on success, unlike the NodeGet calls in this code, which answer true.
  if (ValueGetBool(value, &on) != 0) return 1;
  setCharSetEnable(context, name.c_str(), on);
  setApply(request, TRUE);
  return 0;
}

HRESULT do_DownloadFonts(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ACTION) return 1;
  LONG window = 0;
  if (!NodeGetLongAt(ReqNode(request), u"WindowHandle", &window)) return 1;
  downloadFonts(ReqContext(request), reinterpret_cast<HWND>(static_cast<uintptr_t>(static_cast<DWORD>(window))));
  return 0;
}

HRESULT do_EnumTTSubTable(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ENUMERATE) return E_INVALIDARG;
  UINODE* root = NodeRoot(ReqNode(request));
  if (root == nullptr) return 1;
  EnumTTSubFonts(ReqContext(request), root);
  return 0;
}

HRESULT do_DevFontFamilies(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ENUMERATE) return E_INVALIDARG;
  UINODE* root = NodeRoot(ReqNode(request));
  if (root == nullptr) return 1;
  EnumDevFontFamilies(ReqContext(request), root);
  return 0;
}

// The node's name is the TrueType face and the names of its options are the device fonts, so both
// halves of a pair come from the tree.
HRESULT do_SubFontUpdate(UIREQUEST* request) {
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  std::u16string face = NodeName(node);
  if (ReqDirection(request) == UIREQ_GET) {
    WCHAR font[64] = {};
    UINODE* option = nullptr;
    if (!face.empty() && getSubFont(context, face.c_str(), font)) {
      // The font found becomes part of a path, such as ".\Options\Helvetica", or
      // ".\Options\Download" for a face that substitutes nothing. A face without an entry, or a
      // font without an option, shows the default option.
      option = NodeFind(node, (std::u16string(u".\\Options\\") + font).c_str());
    }
    if (option == nullptr) option = getOptionListDefault(node);
    return option != nullptr ? ValueSetOption(NodeValue(node), option) : 1;
  }
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  UINODE* option = SelectedOption(node);
  if (option == nullptr) return 1;
  std::u16string font = NodeName(option);
  if (face.empty() || font.empty()) return 1;
  setSubFont(context, face.c_str(), font.c_str());
  setApply(request, TRUE);
  return 0;
}

HRESULT do_DefSubTable(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ACTION) return 1;
  // The table is reset before the options are looked up, so an answer of 1 for missing options
  // does not mean that the table is unchanged. Without the permission neither step happens.
  if (!SetDefaultSubTable(ReqContext(request))) return 1;
  UINODE* options = NodeFind(ReqNode(request), u"\\PSDevmode\\FontSubstitution\\Options");
  if (options == nullptr) return 1;
  NodeNotify(options, 7);
  return 0;
}
