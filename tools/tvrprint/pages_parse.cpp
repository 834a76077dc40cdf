// The reader of tvrprint's page description: one drawing call or setting a
// line, words separated by blanks, `#` to the end of the line a comment,
// `page` between pages. The syntax is in tools/tvrprint/README.md.
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/tvrprint/pages_impl.h"
#include "win/strings.h"

namespace {

// State carried from one line to the next. The pen, brush, fill mode and font last until another
// line changes them, across `page` lines too, and each drawing call takes its own copy. The first
// failing line fills `error` and ends the reading, so a helper may leave a setting half changed
// when it returns false.
struct Parser {
  std::string name;
  std::string baseDir;
  // Counted from 1, for the messages and for the line stored in each call.
  int line = 0;
  std::string error;
  TvrPenSpec pen;
  TvrBrushSpec brush;
  FLONG fillMode = FP_ALTERNATEMODE;
  // The last entry is the page being filled. ParsePageText adds one before the first line, so
  // back() is valid in every line handler.
  std::vector<std::shared_ptr<TvrPage>> pages;
  // The images read so far by file, and their decoded bytes.
  std::map<std::string, std::shared_ptr<const TvrImage>> images;
  size_t imageBytes = 0;
  TvrFontSpec font;
};

// Returns false so that a handler can report and leave with one `return Fail(...)`. The result
// reads like "job.txt:3: reason".
bool Fail(Parser& p, const std::string& reason) {
  p.error = TvrEscaped(p.name, kTvrMessagePath) + ":" + std::to_string(p.line) + ": " + reason;
  return false;
}

// The words are views into `text`, so they must not outlive it. Counting '\r' as a blank lets
// files with CRLF line ends read the same as those with LF.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool ParseLong(std::string_view w, LONG* out) {
  // std::from_chars takes a minus sign but no plus, so a leading '+' is removed first.
  if (!w.empty() && w[0] == '+') w.remove_prefix(1);
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), *out);
  // The whole word must be used up: "12x" is refused although 12 has already been written to *out.
  // A number too large for LONG is refused through ec.
  return !w.empty() && ec == std::errc() && end == w.data() + w.size();
}

// *out is set before the range is tested, so it may hold a number out of range when this returns
// false.
bool Number(Parser& p, std::string_view w, LONG lo, LONG hi, const char* what, LONG* out) {
  if (!ParseLong(w, out)) return Fail(p, "bad number " + TvrQuoted(w));
  if (*out < lo || *out > hi)
    return Fail(p, std::string(what) + " " + TvrEscaped(w, 40) + " out of range (" + std::to_string(lo) + ".." +
                       std::to_string(hi) + ")");
  return true;
}

// A grey level "G" (0 black .. 255 white) or "R,G,B".
bool Colour(Parser& p, std::string_view w, TvrRgb* out) {
  std::array<LONG, 3> c{};
  size_t n = 0;
  std::string_view rest = w;
  // Reads up to three parts between commas and stops at the first one that is no number from 0 to
  // 255. What is left in `rest` then tells whether the word was used up: "1,2,3,4" leaves "4" and
  // is refused.
  while (n < 3) {
    size_t comma = rest.find(',');
    std::string_view part = rest.substr(0, comma);
    if (!ParseLong(part, &c[n]) || c[n] < 0 || c[n] > 255) break;
    ++n;
    if (comma == std::string_view::npos) {
      rest = {};
      break;
    }
    rest.remove_prefix(comma + 1);
  }
  // A single level is spread over all three channels, so "128" becomes 0x808080. Two parts, as in
  // "1,2", are neither form and are refused. Red goes into the low byte: "255,128,0" becomes
  // 0x0080FF.
  if (n == 1 && rest.empty()) c[1] = c[2] = c[0];
  else if (n != 3 || !rest.empty()) return Fail(p, "bad colour " + TvrQuoted(w) + " (grey 0..255 or R,G,B)");
  *out = static_cast<TvrRgb>(c[0] | (c[1] << 8) | (c[2] << 16));
  return true;
}

// `got` leaves out the call word itself, which is why callers pass w.size() - 1. Handlers call
// this before they index into the words.
bool ArgCount(Parser& p, std::string_view call, size_t got, size_t want) {
  if (got == want) return true;
  return Fail(p, "'" + std::string(call) + "' takes " + std::to_string(want) + (want == 1 ? " argument" : " arguments") +
                     ", got " + std::to_string(got));
}

// The coordinates of words [first, end) as points.
bool Points(Parser& p, const std::vector<std::string_view>& w, size_t first, std::vector<POINTL>* pts) {
  // Takes the words two at a time and would pass over an odd last one, so the caller must have
  // checked the count, as ParseShape does with CountOk.
  for (size_t i = first; i + 1 < w.size(); i += 2) {
    POINTL pt;
    if (!Number(p, w[i], -kTvrCoordLimit, kTvrCoordLimit, "coordinate", &pt.x) ||
        !Number(p, w[i + 1], -kTvrCoordLimit, kTvrCoordLimit, "coordinate", &pt.y))
      return false;
    pts->push_back(pt);
  }
  return true;
}

bool ParsePen(Parser& p, const std::vector<std::string_view>& w) {
  if (!ArgCount(p, w[0], w.size() - 1, 2)) return false;
  return Number(p, w[1], 0, kTvrPenLimit, "pen width", &p.pen.width) && Colour(p, w[2], &p.pen.rgb);
}

// The position of a name is stored as the hatch number, so the order must follow the HS_* values.
constexpr std::array<std::string_view, HS_DDI_MAX> kHatchNames = {"horizontal", "vertical", "fdiagonal",
                                                                 "bdiagonal",  "cross",    "diagcross"};

bool ParseBrush(Parser& p, const std::vector<std::string_view>& w) {
  // Filled separately and copied to the parser only when the whole line is good. Starting from
  // defaults also means that no hatch or pattern rows of the previous brush remain.
  TvrBrushSpec b;
  std::string_view kind = w.size() > 1 ? w[1] : std::string_view();
  if (kind == "solid") {
    b.kind = TvrBrushKind::kSolid;
    // A kind was matched, so there are at least two words and the subtraction cannot wrap. The
    // count is tested before w[2] is read.
    if (!ArgCount(p, "brush solid", w.size() - 2, 1) || !Colour(p, w[2], &b.rgb)) return false;
  } else if (kind == "hatch") {
    b.kind = TvrBrushKind::kHatch;
    if (!ArgCount(p, "brush hatch", w.size() - 2, 2)) return false;
    size_t i = 0;
    while (i < kHatchNames.size() && kHatchNames[i] != w[2]) ++i;
    if (i == kHatchNames.size()) return Fail(p, "unknown hatch style " + TvrQuoted(w[2]));
    b.hatch = static_cast<ULONG>(i);
    if (!Colour(p, w[3], &b.rgb)) return false;
  } else if (kind == "pattern") {
    b.kind = TvrBrushKind::kPattern;
    // Nine arguments: the colour and eight rows of the pattern.
    if (!ArgCount(p, "brush pattern", w.size() - 2, 9) || !Colour(p, w[2], &b.rgb)) return false;
    for (size_t i = 0; i < 8; ++i) {
      std::string_view h = w[3 + i];
      unsigned v = 0;
      // Base 16 here takes no "0x" prefix and, the target being unsigned, no minus sign. With at
      // most two digits the value fits a byte: "81" sets the leftmost and the rightmost pixel of
      // the row.
      auto [end, ec] = std::from_chars(h.data(), h.data() + h.size(), v, 16);
      if (h.empty() || h.size() > 2 || ec != std::errc() || end != h.data() + h.size())
        return Fail(p, "bad pattern row " + TvrQuoted(h) + " (two hex digits)");
      b.rows[i] = static_cast<BYTE>(v);
    }
  } else {
    return Fail(p, "unknown brush " + TvrQuoted(kind) + " (solid, hatch or pattern)");
  }
  p.brush = b;
  return true;
}

bool ParseFillMode(Parser& p, const std::vector<std::string_view>& w) {
  if (!ArgCount(p, w[0], w.size() - 1, 1)) return false;
  if (w[1] == "alternate") p.fillMode = FP_ALTERNATEMODE;
  else if (w[1] == "winding") p.fillMode = FP_WINDINGMODE;
  else return Fail(p, "unknown fill mode " + TvrQuoted(w[1]) + " (alternate or winding)");
  return true;
}

struct CallShape {
  std::string_view name;
  TvrOp op;
  size_t minPoints;  // fixed count when step is 0
  size_t step;       // further points come in groups of step
};
// ParseLine finds a shape by its name here and CountOk checks it by the two numbers, so a new
// figure of plain points needs only a TvrOp, a row and a larger array size.
constexpr std::array<CallShape, 10> kShapes = {{
    {"rect", TvrOp::kRect, 2, 0},
    {"fillrect", TvrOp::kFillRect, 2, 0},
    {"line", TvrOp::kLine, 2, 0},
    {"polyline", TvrOp::kPolyline, 2, 1},
    {"polygon", TvrOp::kPolygon, 2, 1},
    {"fillpolygon", TvrOp::kFillPolygon, 3, 1},
    {"bezier", TvrOp::kBezier, 4, 3},
    {"fillbezier", TvrOp::kFillBezier, 4, 3},
    {"ellipse", TvrOp::kEllipse, 2, 0},
    {"fillellipse", TvrOp::kFillEllipse, 2, 0},
}};

// For bezier (4 points, then groups of 3), 14 numbers are 7 points, 3 beyond the first 4, and
// pass; 12 numbers are 6 points, 2 beyond, and fail. Testing the minimum first keeps the unsigned
// subtraction below from wrapping.
bool CountOk(const CallShape& s, size_t numbers) {
  if (numbers % 2 != 0 || numbers / 2 < s.minPoints) return false;
  size_t extra = numbers / 2 - s.minPoints;
  return s.step == 0 ? extra == 0 : extra % s.step == 0;
}

// Counts numbers, not points, as the user types them: bezier gives "8 numbers and then groups of
// 6", polygon "pairs of numbers, at least 4".
std::string CountText(const CallShape& s) {
  std::string n = std::to_string(2 * s.minPoints);
  if (s.step == 0) return n + " numbers";
  if (s.step == 1) return "pairs of numbers, at least " + n;
  return n + " numbers and then groups of " + std::to_string(2 * s.step);
}

// Copies the current pen, brush and fill mode into the call, so later setting lines do not alter
// what is already recorded.
TvrCall NewCall(const Parser& p, TvrOp op) {
  TvrCall c{op, p.line, {}, p.pen, p.brush, p.fillMode, nullptr};
  return c;
}

bool ParseShape(Parser& p, const CallShape& s, const std::vector<std::string_view>& w) {
  if (!CountOk(s, w.size() - 1))
    return Fail(p, "'" + std::string(s.name) + "' takes " + CountText(s) + ", got " + std::to_string(w.size() - 1));
  TvrCall c = NewCall(p, s.op);
  if (!Points(p, w, 1, &c.pts)) return false;
  p.pages.back()->calls.push_back(std::move(c));
  return true;
}

// The image of a file, read once per description: later lines naming the
// same file (by any path) share it. Its decoded bytes count against the
// job's kTvrImageBytesLimit.
bool ImageOf(Parser& p, const std::string& file, std::string_view asGiven, std::shared_ptr<const TvrImage>* out) {
  std::error_code ec;
  // Resolving the path makes "a.png" and "./a.png" one key, so the file is decoded and counted
  // once. If it cannot be resolved, the path as built serves as the key.
  std::string key = std::filesystem::weakly_canonical(file, ec).string();
  if (ec) key = file;
  auto known = p.images.find(key);
  if (known != p.images.end()) return *out = known->second, true;
  auto image = std::make_shared<TvrImage>();
  std::string why;
  // The reader gets only what is left of the budget: with 100 MiB decoded so far, 156 MiB. Since
  // each image had to fit the remainder, the subtraction does not wrap. The message shows the path
  // as written in the description, not the joined one.
  if (!ReadPngRgb(file, kTvrImageBytesLimit - p.imageBytes, *image, why))
    return Fail(p, "cannot read PNG " + TvrQuoted(asGiven) + ": " + why);
  p.imageBytes += image->rgb.size();
  p.images.emplace(key, image);
  *out = std::move(image);
  return true;
}

bool ParseImage(Parser& p, const std::vector<std::string_view>& w) {
  if (!ArgCount(p, w[0], w.size() - 1, 5)) return false;
  TvrCall c = NewCall(p, TvrOp::kImage);
  LONG x, y, cx, cy;
  if (!Number(p, w[1], -kTvrCoordLimit, kTvrCoordLimit, "coordinate", &x) ||
      !Number(p, w[2], -kTvrCoordLimit, kTvrCoordLimit, "coordinate", &y) ||
      !Number(p, w[3], 1, kTvrCoordLimit, "image width", &cx) ||
      !Number(p, w[4], 1, kTvrCoordLimit, "image height", &cy))
    return false;
  // Each value can be in range while their sum is not: x = 65000 with cx = 1000 puts the corner at
  // 66000, past 65536. The lower side needs no test, as the width and height are at least 1.
  if (static_cast<long long>(x) + cx > kTvrCoordLimit || static_cast<long long>(y) + cy > kTvrCoordLimit)
    return Fail(p, "image corner out of range (-" + std::to_string(kTvrCoordLimit) + ".." +
                       std::to_string(kTvrCoordLimit) + ")");
  // The size is turned into two corners, as for the other boxes: "image 10 20 300 200 a.png"
  // covers (10, 20) to (310, 220).
  c.pts = {POINTL{x, y}, POINTL{x + cx, y + cy}};
  std::string file(w[5]);
  // Words yields no empty word, so file[0] exists. Without a base folder a relative path is left
  // as it is.
  if (file[0] != '/' && !p.baseDir.empty()) file = p.baseDir + "/" + file;
  if (!ImageOf(p, file, w[5], &c.image)) return false;
  p.pages.back()->calls.push_back(std::move(c));
  return true;
}

// A word of a line that may hold quoted words: "..." keeps its blanks and
// '#', with \" and \\ standing for a quote and a backslash inside.
struct QuotedWord {
  std::string text;
  // Keeps a quoted word apart from a keyword: ParseFont refuses "bold" in quotes as an option, and
  // ParseText insists on quotes around its string.
  bool quoted;
};

// The words of such a line up to a '#' outside quotes. False for a quote
// left open or another backslash escape.
bool QuotedWords(Parser& p, std::string_view text, std::vector<QuotedWord>* words) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    if (i == text.size() || text[i] == '#') break;
    QuotedWord w{std::string(), text[i] == '"'};
    if (w.quoted) {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // The end of the line is tested first, so a backslash as the last character is reported
          // instead of reading past the text.
          if (i == text.size() || (text[i] != '"' && text[i] != '\\'))
            return Fail(p, "bad escape in " + TvrQuoted(text.substr(0, i + 1)) + " (only \\\" and \\\\)");
          c = text[i++];
        }
        w.text.push_back(c);
      }
      if (!closed) return Fail(p, "quote not closed");
      // Refuses "abc"def, which would otherwise split into two words without a blank. A '#' may
      // follow directly and starts a comment.
      if (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '#')
        return Fail(p, "blank wanted after the closing quote");
    } else {
      size_t start = i;
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '#') ++i;
      w.text = std::string(text.substr(start, i - start));
    }
    words->push_back(std::move(w));
  }
  return true;
}

// font FACE SIZE [bold] [italic] [ANGLE]
bool ParseFont(Parser& p, const std::vector<QuotedWord>& w) {
  // The count includes the word "font" itself: three words at least, six with bold, italic and an
  // angle.
  if (w.size() < 3 || w.size() > 6)
    return Fail(p, "'font' takes a face, a size and up to bold, italic and an angle, got " +
                       std::to_string(w.size() - 1) + (w.size() == 2 ? " argument" : " arguments"));
  // Starts from defaults, so bold, italic or an angle of an earlier font line does not carry over.
  TvrFontSpec f;
  f.face = w[1].text;
  // The limit is in bytes, so a name with characters beyond ASCII reaches it with fewer than 31
  // characters.
  if (f.face.empty() || f.face.size() > 31) return Fail(p, "face name " + TvrQuoted(f.face) + " not 1 to 31 bytes");
  if (!Number(p, w[2].text, 1, kTvrPointLimit, "font size", &f.points)) return false;
  bool angle = false;
  for (size_t i = 3; i < w.size(); ++i) {
    // The options may come in any order. A second "bold" fails this test, is no number either, and
    // so ends in the error of the last branch; the same holds for "italic" and a second angle.
    if (!w[i].quoted && w[i].text == "bold" && !f.bold) {
      f.bold = true;
    } else if (!w[i].quoted && w[i].text == "italic" && !f.italic) {
      f.italic = true;
    } else if (!w[i].quoted && !angle && ParseLong(w[i].text, &f.angle)) {
      // Number is called here for its message: the angle is known to be out of range, so it
      // returns false.
      if (f.angle < -360 || f.angle > 360) return Number(p, w[i].text, -360, 360, "angle", &f.angle);
      angle = true;
    } else {
      return Fail(p, "unknown font option " + TvrQuoted(w[i].text) + " (bold, italic or an angle, each once)");
    }
  }
  p.font = f;
  return true;
}

// text X Y "STRING"
bool ParseText(Parser& p, const std::vector<QuotedWord>& w) {
  if (!ArgCount(p, "text", w.size() - 1, 3)) return false;
  TvrCall c = NewCall(p, TvrOp::kText);
  POINTL at;
  if (!Number(p, w[1].text, -kTvrCoordLimit, kTvrCoordLimit, "coordinate", &at.x) ||
      !Number(p, w[2].text, -kTvrCoordLimit, kTvrCoordLimit, "coordinate", &at.y))
    return false;
  if (!w[3].quoted) return Fail(p, "the text " + TvrQuoted(w[3].text) + " must be in double quotes");
  auto t = std::make_shared<TvrText>();
  // Copied, so a later font line leaves this text as it is.
  t->font = p.font;
  const std::string& u8 = w[3].text;
  // An empty string skips the conversion, because MultiByteToWideChar answers 0 for a length of 0,
  // which would be reported as bad UTF-8. The call is still recorded, with an empty string.
  if (!u8.empty()) {
    // The first call only measures and the second fills the string. The length is passed
    // explicitly, so n includes no terminating null; it counts UTF-16 units, two for a character
    // beyond U+FFFF.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, u8.data(), static_cast<int>(u8.size()), nullptr, 0);
    if (n <= 0) return Fail(p, "the text " + TvrQuoted(u8) + " is not UTF-8");
    if (static_cast<size_t>(n) > kTvrTextLimit)
      return Fail(p, "text longer than " + std::to_string(kTvrTextLimit) + " characters");
    t->str.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, u8.data(), static_cast<int>(u8.size()), t->str.data(), n);
  }
  c.pts = {at};
  c.text = std::move(t);
  p.pages.back()->calls.push_back(std::move(c));
  return true;
}

// orientation portrait|landscape, paper NAME: the settings of the page they
// stand in, before its first drawing call (the DC is reset between pages).
bool ParsePageSetting(Parser& p, const std::vector<QuotedWord>& w) {
  TvrPage& page = *p.pages.back();
  // The count is known to be wrong here, so ArgCount only writes the message and returns false.
  if (w.size() != 2) return ArgCount(p, w[0].text, w.size() - 1, 1);
  // Only recorded drawing calls count: pen, brush, fillmode and font lines may stand before a
  // setting.
  if (!page.calls.empty()) return Fail(p, "'" + w[0].text + "' after the page's drawing (put it right after 'page')");
  if (w[0].text == "paper") {
    if (w[1].text.empty() || w[1].text.size() > 63) return Fail(p, "paper name " + TvrQuoted(w[1].text) + " not 1 to 63 bytes");
    page.paper = w[1].text;
    return true;
  }
  // Unlike a paper name, which may need quotes for its blanks, the orientation must be a bare
  // word.
  if (w[1].quoted || (w[1].text != "portrait" && w[1].text != "landscape"))
    return Fail(p, "orientation " + TvrQuoted(w[1].text) + " is not portrait or landscape");
  page.orientation = w[1].text;
  return true;
}

bool ParseLine(Parser& p, std::string_view text) {
  // This first split only finds the call word. The four calls that allow quotes are split again
  // from the whole line, because a '#' inside quotes belongs to the text and must not cut it.
  std::vector<std::string_view> first = Words(text.substr(0, text.find('#')));
  if (!first.empty() && (first[0] == "font" || first[0] == "text" || first[0] == "paper" || first[0] == "orientation")) {
    std::vector<QuotedWord> words;
    if (!QuotedWords(p, text, &words)) return false;
    if (words[0].text == "paper" || words[0].text == "orientation") return ParsePageSetting(p, words);
    return words[0].text == "font" ? ParseFont(p, words) : ParseText(p, words);
  }
  size_t hash = text.find('#');
  if (hash != std::string_view::npos) text = text.substr(0, hash);
  std::vector<std::string_view> w = Words(text);
  if (w.empty()) return true;
  if (w[0] == "page") {
    if (!ArgCount(p, w[0], w.size() - 1, 0)) return false;
    // The page that exists from the start counts too, so the limit is reached after 9998 `page`
    // lines and the next one is refused.
    if (p.pages.size() == kTvrMostPages) return Fail(p, "more than " + std::to_string(kTvrMostPages) + " pages");
    p.pages.push_back(std::make_shared<TvrPage>());
    return true;
  }
  if (w[0] == "pen") return ParsePen(p, w);
  if (w[0] == "brush") return ParseBrush(p, w);
  if (w[0] == "fillmode") return ParseFillMode(p, w);
  if (w[0] == "image") return ParseImage(p, w);
  for (const CallShape& s : kShapes)
    if (s.name == w[0]) return ParseShape(p, s, w);
  return Fail(p, "unknown call " + TvrQuoted(w[0]));
}

}  // namespace

bool ParsePageText(std::string_view text, const std::string& name, const std::string& baseDir, TvrPageList& pages,
                   std::string& error) {
  Parser p;
  p.name = name;
  p.baseDir = baseDir;
  // Drawing before any `page` line goes here. It also means that an empty description gives one
  // blank page, and that a file opening with `page` has a blank first page.
  p.pages.push_back(std::make_shared<TvrPage>());
  size_t pos = 0;
  // With `<=`, text that ends in a newline gets one more, empty line, which ParseLine accepts. At
  // the last line nl is the size, so pos passes it and the loop ends.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    ++p.line;
    if (!ParseLine(p, text.substr(pos, nl - pos))) {
      error = p.error;
      return false;
    }
    pos = nl + 1;
  }
  // Pages are handed over only after every line has been read, and are added after those already
  // in the list.
  for (auto& page : p.pages) pages.push_back(page);
  return true;
}

bool LoadPageFile(const std::string& path, TvrPageList& pages, std::string& error) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  // A missing file passes this test and gets the message of the failed open below.
  if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
    error = TvrEscaped(path, kTvrMessagePath) + ": not a regular file (a page description is a text file)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = TvrEscaped(path, kTvrMessagePath) + ": cannot open the page description";
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  size_t slash = path.rfind('/');
  // The slash is kept only for a file in the root folder: "/job.txt" gives "/", "jobs/a.txt" gives
  // "jobs", and "a.txt" gives an empty folder, which leaves relative image paths to the working
  // directory.
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
  return ParsePageText(bytes.str(), path, dir, pages, error);
}
