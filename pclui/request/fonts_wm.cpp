// The fonts a watermark can use: the printer's device and TrueType families
// as nodes of "\PrinterSpec\WatermarkFonts", enumerated on an information
// context of the printer, and the default font of the add-watermark
// procedure.
#include <string>

#include "pclui/request/routines2.h"
#include "pclui/request/routines2_util.h"
#include "pclui/sheets/sheets.h"
#include "win/fontenum.h"

// The face name also serves as the node name, so a node already found under that name is returned
// instead of a second clone. A null font or an empty face name yields null, as does a missing
// template.
UINODE* AddWatermarkFont(const LOGFONTW* font, UINODE* node) {
  if (font == nullptr || font->lfFaceName[0] == 0) return nullptr;
  if (UINODE* existing = NodeFind(node, font->lfFaceName)) return existing;
  UINODE* clone = NodeClone(NodeFind(node, u"\\Templates\\WatermarkFont"));
  if (clone == nullptr) return nullptr;
  NodeSetName(clone, font->lfFaceName);
  if (!NodeAppendChild(NodeFind(node, u"\\PrinterSpec\\WatermarkFonts"), clone)) return nullptr;
  UIVALUE* face = NodeValue(NodeFind(clone, u"resId"));
  // The flag is raised just for the store of the face name and lowered straight after; keep the
  // three calls together and in this order.
  ValueFlag(face, 1);
  ValueSetString(face, font->lfFaceName);
  ValueFlag(face, 0);
  return clone;
}

int CALLBACK EnumWMFontsProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM lParam) {
  // Keeps device and TrueType fonts and drops raster ones, even a raster font the device supplies.
  // A vector font sets none of the three bits and fails the second test.
  if ((fontType & RASTER_FONTTYPE) == 0 && (fontType & (DEVICE_FONTTYPE | TRUETYPE_FONTTYPE)) != 0)
    AddWatermarkFont(font, reinterpret_cast<UINODE*>(lParam));
  // A nonzero return keeps the enumeration going, so a font that could not be added does not cost
  // the ones after it.
  return 1;
}

BOOL EnumWMFonts(PCLUIDATA* context, UINODE* node) {
  if (context == nullptr || node == nullptr) return FALSE;
  HDC ic = CreateICW(u"WINSPOOL", context->printerName, nullptr,
                     reinterpret_cast<const DEVMODEW*>(context->workingDevmode));
  if (ic == nullptr) return FALSE;
  LOGFONTW filter{};
  // With an empty face name this character set lists the faces of every character set, so one face
  // can reach the callback several times; the lookup by name in AddWatermarkFont is there for
  // those repeats.
  filter.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(ic, &filter, EnumWMFontsProc, reinterpret_cast<LPARAM>(node), 0);
  DeleteDC(ic);
  return TRUE;
}

HRESULT doWatermarkFonts(UIREQUEST* request) {
  if (request->direction != UIREQ_ENUMERATE) return E_INVALIDARG;
  PCLUIDATA* context = RequestContext(request);
  if (context == nullptr) return UIREQ_NOT_DONE;
  // The result is dropped: when no information context can be created, the request still counts as
  // done and no font is added.
  EnumWMFonts(context, request->node);
  return UIREQ_DONE;
}

HRESULT doWM_AddProcDefFont(UIREQUEST* request) {
  // A write is accepted without storing anything, since this request just supplies defaults.
  if (request->direction == UIREQ_SET) return UIREQ_DONE;
  if (request->direction != UIREQ_GET) return E_INVALIDARG;
  PCLUIDATA* context = RequestContext(request);
  if (context == nullptr) return UIREQ_NOT_DONE;
  WCHAR face[256] = {};
  GetDefaultWatermarkFont(context, face);
  UINODE* font = NodeFind(request->node, u"\\Procedures\\AddWatermark\\Font");
  if (font == nullptr) return UIREQ_NOT_DONE;
  const std::u16string optionPath = std::u16string(u"Options\\") + face;
  const HRESULT selected = SelectOrDefault(request->node, NodeFind(font, optionPath.c_str()));
  // A nonzero result ends the request here, before size, character set and styles are touched.
  if (selected != 0) return selected;
  (void)setOption(NodeFind(font, u"Size"), u"_72");
  UINODE* charSet = NodeFind(font, u"CharSet");
  (void)SelectOrDefault(charSet, nullptr);
  // These results are dropped too, so a style that could not be switched off does not change the
  // answer.
  for (LPCWSTR name : {u"Bold", u"Italic", u"Underline", u"Outline", u"Strikeout"}) (void)setOption(NodeFind(font, name), u"off");
  return UIREQ_DONE;
}
