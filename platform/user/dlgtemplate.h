// Inside the user area: a dialog template read from its bytes (either the
// DLGTEMPLATE form or the extended DLGTEMPLATEEX form) into a record, with
// every length checked against the bytes given.
#pragma once

#include <string>
#include <vector>

#include "win/windef.h"

namespace tvr {

// A menu, class or text of a template: an ordinal or a string.
struct DlgName {
  bool ordinal = false;
  WORD id = 0;
  std::u16string text;
};

struct DlgItem {
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  DlgName cls;
  DlgName text;
  std::vector<BYTE> data;  // creation data
};

struct DlgTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DlgName menu, cls, caption;
  bool hasFont = false;
  WORD pointSize = 0, weight = 0;
  BYTE italic = 0, charset = 0;
  std::u16string typeface;
  std::vector<DlgItem> items;
};

// Reads a template of at most `size` bytes; false when it is malformed or
// runs past the end.
bool DlgTemplateRead(const BYTE* bytes, size_t size, DlgTemplate* out);

}  // namespace tvr
