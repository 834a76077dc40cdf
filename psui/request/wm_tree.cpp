// The watermark nodes of the settings tree: one per stored watermark, one
// per font the printer offers for watermarks.
#include "psui/request/wm_tree.h"

#include <cstdio>

#include "psui/request/wm_lists.h"
#include "win/ddi.h"

namespace {

// Formats into a narrow buffer, then widens each character. Digits and the minus sign are ASCII,
// so the cast keeps their values. The longest 32-bit value, -2147483648, takes 11 characters and a
// terminator, which fits in 16.
std::u16string Decimal(LONG number) {
  char text[16];
  snprintf(text, sizeof(text), "%ld", static_cast<long>(number));
  std::u16string out;
  for (const char* c = text; *c != 0; ++c) out.push_back(static_cast<char16_t>(*c));
  return out;
}

}  // namespace

UINODE* CreateWatermarkFeature(UINODE* root, const SIMPLETEXTINFO* object, BOOL admin) {
  if (root == nullptr || object == nullptr) return nullptr;
  UINODE* templ = NodeFind(root, u"\\Templates\\Watermark");
  // Leaving here, before NodeTakeNextId, means a tree without the template uses up no number.
  if (templ == nullptr) return nullptr;
  UINODE* node = NodeClone(templ);
  SHORT number = NodeTakeNextId(root, u"\\PrivateDevmode\\Watermarks\\NextId");
  if (node == nullptr) return nullptr;
  // The node is named by its number, so 12 gives "12"; the watermark's own name goes into the two
  // strings below.
  NodeSetName(node, Decimal(number).c_str());
  NodeAppendChild(NodeFind(root, u"\\PrinterSpec\\Watermarks"), node);
  NodeSetStringAt(node, u"wmId", object->name);
  NodeSetStringAt(node, u"psId", object->name);
  NodeSetStringAt(node, u"orgin", admin ? u"admin" : u"user");
  return node;
}

void enumWatermarks(UIDATA* context, UINODE* root, BOOL admin) {
  DWORD count = getNumWatermarks(context, admin);
  // Entries are numbered from 1, so the last one read is `count` unless kWmFirstUnusedNumber comes
  // first.
  for (DWORD n = 1; n <= count && n < kWmFirstUnusedNumber; ++n) {
    WCHAR tokens[kStampChars] = {};
    // The size is in bytes and one WCHAR short, which keeps the zeroed last element as a
    // terminator. An entry that can't be read is passed over and the later ones still load.
    if (!getWatermarkData(context, n, tokens, sizeof(tokens) - sizeof(WCHAR), admin)) continue;
    SIMPLETEXTINFO entry{};
    ParseSimpleTextString(tokens, kStampChars, &entry);
    // The list entry supplies just the name; the node is built from the object looked up by it.
    SIMPLETEXTINFO* object = getWatermarkObj(context, entry.name, admin ? u"admin" : u"user", nullptr);
    if (object == nullptr) continue;
    CreateWatermarkFeature(root, object, admin);
    destroyWMObj(object);
  }
}

UINODE* AddWatermarkFont(const LOGFONTW* font, UINODE* node) {
  if (font == nullptr || node == nullptr || font->lfFaceName[0] == 0) return nullptr;
  UINODE* known = NodeFind(node, font->lfFaceName);
  if (known != nullptr) return known;
  UINODE* templ = NodeFind(node, u"\\Templates\\WatermarkFont");
  UINODE* fonts = NodeFind(node, u"\\PrinterSpec\\WatermarkFonts");
  // Checked before cloning, so no clone is made without a list to hold it.
  if (templ == nullptr || fonts == nullptr) return nullptr;
  UINODE* added = NodeClone(templ);
  if (added == nullptr) return nullptr;
  NodeSetName(added, font->lfFaceName);
  if (!NodeAppendChild(fonts, added)) return nullptr;
  UINODE* resId = NodeFind(added, u"resId");
  // A template without "resId" still yields a node named by the face.
  if (resId != nullptr) {
    UIVALUE* value = NodeValue(resId);
    ValueFlag(value, 1);
    ValueSetString(value, font->lfFaceName);
    ValueFlag(value, 0);
  }
  return added;
}

void EnumWMFonts(UIDATA*, UINODE*) {
  // The window layer offers no information context of a printer nor a font
  // enumeration over one: no printer font is listed until it does.
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
}
