// The fax cover page: a title, the page count drawn by the printer, and the
// recipient, sender and comments blocks, on the extra page that the end of a
// fax job opens for it.
#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <string>

#include "common/scopeguard.h"
#include "psui/core/dllinit.h"
#include "psui/core/prtdata.h"
#include "psui/events/jobtext.h"
#include "win/printdc.h"

namespace {

// Draws one extra page through GDI, with raw PostScript sent between the drawing calls for what
// GDI cannot express. ComposeFaxCoverPage leads: it gets the paper, marks the page, reads the
// user's saved texts and then works down the page with a CoverPen whose y moves on as parts are
// drawn. Recipient data comes from the record's faxInfo, sender data and comments from a registry
// value; both hold fixed-size wide fields that Field takes apart. Layout distances are fractions
// of the paper's pixel size, so they follow the resolution.
constexpr DWORD kCoverInfoBytes = 1560;
constexpr DWORD kSenderFieldChars = 30;
// Counted in wide units, not bytes: six sender fields of 30 units fill units 0 to 179, so the
// comments start at unit 180 (byte 360) and have 1560 / 2 - 180 = 600 units.
constexpr DWORD kCommentsAt = 180;
// This offset and the next are in bytes of faxInfo; 62 is the first byte after the 31-unit text at
// its start.
constexpr DWORD kFaxFlagsAt = 232;
constexpr DWORD kFaxNumberAt = 62;

std::u16string Text(UINT id) {
  WCHAR buffer[256] = {};
  LoadStringW(ghResource, id, buffer, 256);
  return buffer;
}

// A wide text of at most `chars` units at `bytes`.
std::u16string Field(const BYTE* bytes, DWORD chars) {
  // Units are put together low byte first, so `bytes` needs no alignment. A field filled to its
  // last unit may lack a terminator; the `chars` limit ends it then.
  std::u16string out;
  for (DWORD i = 0; i < chars; ++i) {
    const char16_t c = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    if (c == 0) break;
    out += c;
  }
  return out;
}

struct CoverPen {
  HDC hdc;
  LONG x, y, right;
  HFONT title, heading, text;
  HPEN thick, thin;
};

// The old pen goes back in because the pens are deleted at the end of the page, and GDI does not
// delete a pen that is still selected.
void Rule(CoverPen& p, HPEN pen, LONG y) {
  HGDIOBJ old = SelectObject(p.hdc, pen);
  MoveToEx(p.hdc, p.x, y, nullptr);
  LineTo(p.hdc, p.right, y);
  SelectObject(p.hdc, old);
}

// `font` stays selected afterwards, so code that measures or draws text next must select its own
// font or rely on this one.
void Write(CoverPen& p, HFONT font, LONG x, LONG y, const std::u16string& text) {
  SelectObject(p.hdc, font);
  TextOutW(p.hdc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// A block: its opening rule and heading, then one row a label and a value.
void Block(CoverPen& p, LONG H, UINT heading, std::initializer_list<UINT> labels,
           const std::u16string* values, bool showValues) {
  // With H = 6600 the rule lies 220 below the old y, the heading step is 220 more, the first row
  // 330 more, and each row adds 220. Two rows leave p.y 1210 lower, where the next block starts.
  p.y += H / 30;
  Rule(p, p.thin, p.y);
  p.y += H / 30;
  Write(p, p.heading, p.x, p.y, Text(heading));
  p.x += H / 40;
  p.y += H / 20;
  size_t row = 0;
  for (UINT label : labels) {
    const std::u16string text = Text(label);
    Write(p, p.text, p.x, p.y, text);
    // Labels are drawn even when the values are held back. `values` needs one entry for each
    // label, in the same order.
    if (showValues && values != nullptr) {
      SIZE size{};
      GetTextExtentPoint32W(p.hdc, text.c_str(), static_cast<int>(text.size()), &size);
      Write(p, p.text, p.x + size.cx + H / 100, p.y, values[row]);
    }
    ++row;
    p.y += H / 30;
  }
  p.x -= H / 40;
}

// The user's cover texts into `cover`: left empty when the user has no
// per-user key or no "CoverPageInfo" in it (the settings store makes the key
// for every user who prints, so a missing value is a user who never wrote
// cover texts); false for a value that is there but cannot be read as them.
bool ReadCoverPageInfo(HANDLE printer, BYTE* cover) {
  HKEY key = nullptr;
  if (!GetPrtObjUserRegHandle(printer, HKEY_CURRENT_USER, &key, FALSE) || key == nullptr) return true;
  DWORD type = 0, size = 0;
  LSTATUS status = RegQueryValueExW(key, u"CoverPageInfo", nullptr, &type, nullptr, &size);
  bool ok = status == ERROR_FILE_NOT_FOUND;
  // An empty value or one of another type leaves `ok` false, which stops the cover page.
  if (status == ERROR_SUCCESS && type == REG_BINARY && size != 0) {
    std::basic_string<BYTE> value(size, 0);
    if (RegQueryValueExW(key, u"CoverPageInfo", nullptr, &type, value.data(), &size) == ERROR_SUCCESS) {
      // A shorter value fills just the front of `cover`, whose rest keeps the caller's zeros and
      // reads as empty fields; a longer one is cut at 1560 bytes.
      std::memcpy(cover, value.data(), size < kCoverInfoBytes ? size : kCoverInfoBytes);
      ok = true;
    }
  }
  RegCloseKey(key);
  return ok;
}

}  // namespace

// The printer's own pagesprinted is shown when statusdict has it, otherwise `pageCount`. The
// string of 10 holds the longest DWORD, 4294967295. The negative vertical scale turns the glyphs
// over for a page whose y grows downwards.
std::string CoverPageCountCode(LONG x, LONG y, LONG textPixels, DWORD pageCount) {
  char code[512];
  std::snprintf(code, sizeof code,
                "%ld %ld moveto \ngs\n0 0[%ld 0 0 -%ld 0 0] /Helvetica MF\n/strPP 10 string def \nstatusdict "
                "/pagesprinted known \n {statusdict begin pagesprinted strPP cvs show end} {%lu strPP cvs show} "
                "ifelse \ngr\ncurrentdict /strPP undef \n",
                static_cast<long>(x), static_cast<long>(y), static_cast<long>(textPixels),
                static_cast<long>(textPixels), static_cast<unsigned long>(pageCount));
  return code;
}

void ComposeFaxCoverPage(HDC hdc, UIDATA* uidata, DWORD pageCount) {
  if (!IsValidUiData(uidata)) return;
  PSDEVMODE* dm = &uidata->devMode;
  JOBPAPER paper{};
  if (!GetJobPaper(uidata->printer, dm, uidata->ppd, &paper)) return;
  const LONG W = paper.width, H = paper.height;
  // The mark must reach the printer before the drawing does; when the escape does not answer with
  // its full length, nothing is drawn.
  if (SendPassthrough(hdc, kCoverPageMark) != static_cast<int>(std::strlen(kCoverPageMark))) return;
  BYTE cover[kCoverInfoBytes] = {};
  if (!ReadCoverPageInfo(uidata->printer, cover)) return;
  // dmPrintQuality may hold a negative quality code instead of a resolution; that and zero count
  // as 300 dpi.
  const LONG dpi = dm->dm.dmPrintQuality > 0 ? dm->dm.dmPrintQuality : 300;
  const LONG M = W < H ? W : H;
  const std::u16string face = Text(806);
  const std::u16string charSetText = Text(1601);
  DWORD charSet = 0;
  // The character set is a decimal number in the resources: "128" gives 1, 12, then 128. The first
  // character that is not a digit ends it.
  for (char16_t c : charSetText) {
    if (c < u'0' || c > u'9') break;
    charSet = charSet * 10 + (c - u'0');
  }
  auto pixels = [&](LONG points) { return points * dpi / 72; };
  // Sizes follow the shorter paper side. For 5100 by 6600 pixels at 600 dpi, text is 5100 / 400 =
  // 12 points, or 12 * 600 / 72 = 100 pixels; headings are 17 points, or 141 pixels.
  const LONG headingPixels = pixels(M / 300), textPixels = pixels(M / 400);
  auto font = [&](LONG px, int weight, BOOL italic) {
    return CreateFontW(-px, 0, 0, 0, weight, italic, 0, 0, charSet, 0, 0, 0, FF_SWISS, face.c_str());
  };
  CoverPen p{hdc, W / 20 + paper.left, paper.top + H / 20, W - 2 * (W / 20) - paper.left,
             font(pixels(M / 200), 800, TRUE), font(headingPixels, 700, FALSE), font(textPixels, 400, FALSE),
             CreatePen(PS_SOLID, M / 300, 0), CreatePen(PS_SOLID, M / 500, 0)};
  HGDIOBJ oldFont = SelectObject(hdc, p.title);
  const UINT oldAlign = SetTextAlign(hdc, TA_UPDATECP);
  // Runs at the function's end. The old font is selected before the deletions, since GDI objects
  // must be out of the context when they are deleted.
  ScopeGuard release([&] {
    SetTextAlign(hdc, oldAlign);
    SelectObject(hdc, oldFont);
    DeleteObject(p.title);
    DeleteObject(p.heading);
    DeleteObject(p.text);
    DeleteObject(p.thick);
    DeleteObject(p.thin);
  });
  Write(p, p.title, p.x, p.y, Text(1560));
  p.y += H / 20;
  Rule(p, p.thick, p.y);
  p.y += H / 20;
  const std::u16string pagesLabel = Text(1561);
  Write(p, p.heading, p.x, p.y, pagesLabel);
  SelectObject(hdc, p.text);
  SIZE measured{};
  GetTextExtentPoint32W(hdc, pagesLabel.c_str(), static_cast<int>(pagesLabel.size()), &measured);
  SendPassthrough(hdc, CoverPageCountCode(p.x + measured.cx * headingPixels / 72,
                                          p.y + measured.cy / 2 * headingPixels / 72, textPixels, pageCount));
  const BYTE* fax = dm->faxInfo;
  // The four flag bytes are joined low byte first. Bit 0x1 shows the recipient's values, 0x2 the
  // sender's and 0x4 the comments.
  const DWORD flags = static_cast<DWORD>(fax[kFaxFlagsAt] | fax[kFaxFlagsAt + 1] << 8 | fax[kFaxFlagsAt + 2] << 16 |
                                         static_cast<DWORD>(fax[kFaxFlagsAt + 3]) << 24);
  const std::u16string recipient[2] = {Field(fax, 31), Field(fax + kFaxNumberAt, 61)};
  Block(p, H, 1562, {1565, 1566}, recipient, (flags & 0x1) != 0);
  std::u16string sender[6];
  for (DWORD i = 0; i < 6; ++i) sender[i] = Field(cover + 2 * i * kSenderFieldChars, kSenderFieldChars);
  Block(p, H, 1563, {1565, 1567, 1568, 1566, 1569, 1570}, sender, (flags & 0x2) != 0);
  Block(p, H, 1564, {}, nullptr, false);
  if ((flags & 0x4) != 0) {
    const std::u16string comments = Field(cover + 2 * kCommentsAt, kCoverInfoBytes / 2 - kCommentsAt);
    // DrawTextW expects top-left alignment without the current position, so the page's TA_UPDATECP
    // is put aside for this call and set again after it.
    SetTextAlign(hdc, TA_TOP | TA_LEFT);
    SelectObject(hdc, p.text);
    // The box ends at the height of the closing rule, so comments too long for the page are
    // clipped there.
    RECT box{p.x, p.y, p.x + p.right - 2 * (H / 40) - W / 20, H - H / 20};
    DrawTextW(hdc, comments.c_str(), static_cast<int>(comments.size()), &box, DT_WORDBREAK);
    SetTextAlign(hdc, TA_UPDATECP);
  }
  Rule(p, p.thick, H - H / 20);
}
