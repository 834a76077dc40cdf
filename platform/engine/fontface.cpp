// The TrueType faces of the platform through FreeType: the font folders
// scanned once, faces looked up by family and style, their metrics read
// from the font's own tables (name, OS/2, hhea, post, head), glyphs rendered
// at a transform as 1-bit images and outlines turned into cubic paths.
// One lock guards FreeType, whose library and faces are not thread-safe.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <mutex>

#include "fonts.h"
#include "text.h"

// Opens font files as faces, picks one by family and style, and yields its metrics, glyph images
// and outlines. Installed opens the system's faces once and owns them for the process, while a
// face from PlatFaceOpenMemory belongs to the caller until PlatFaceClose. ReadInfo fills the info
// record as a face is opened, so lookups later read it without the lock. Rendering and outlines
// both start with SetTransform, which leaves its size and matrix on the shared FT_Face; setting,
// loading and reading the glyph must therefore stay under one hold of the lock. That lock is not
// recursive, so code holding it must not call Installed.
struct PlatFace {
  PlatFaceInfo info;
  // FreeType reads a memory face in place, so these bytes must outlive ft. The faces of one
  // installed collection share them.
  std::shared_ptr<const std::vector<BYTE>> file;
  FT_Face ft = nullptr;
};

namespace {

// The folders of fonts-dejavu-core and fonts-liberation2.
constexpr const char* kFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"};

// Common Windows family names and the installed families that share their metrics.
struct FamilyAlias {
  const char* name;
  const char* family;
};
// Matched without regard to case. A name found here is replaced by the family beside it before
// faces are searched.
constexpr FamilyAlias kAliases[] = {
    {"Arial", "Liberation Sans"},        {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},       {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},      {"Verdana", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},           {"MS Sans Serif", "DejaVu Sans"},
    {"Lucida Console", "DejaVu Sans Mono"}, {"Georgia", "DejaVu Serif"},
};
constexpr const char* kDefaultFamily = "DejaVu Sans";

std::mutex& FtLock() {
  static std::mutex m;
  return m;
}

// The FreeType library, made on first use (under the lock).
FT_Library Library() {
  // A failed start is remembered as nullptr and not tried again, after which OpenFace refuses
  // every file. The library is not shut down here, so it still exists when ~InstalledFaces closes
  // its faces at exit.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return lib;
}

// Folds only ASCII letters; other bytes must match exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void PutUtf8(std::string* out, char32_t c) {
  BYTE bytes[4];
  int n = tvr::EncodeUtf8Char(c, bytes);
  out->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

// A name-table string as UTF-8: Windows names are UTF-16 big-endian,
// Macintosh Roman ones are taken as Latin-1.
std::string NameText(const FT_SfntName& n) {
  std::string out;
  if (n.platform_id == TT_PLATFORM_MICROSOFT || n.platform_id == TT_PLATFORM_APPLE_UNICODE) {
    std::u16string wide;
    // Joins two bytes, high one first: 0x00 0x41 gives U+0041. The test on i + 1 drops an odd last
    // byte.
    for (FT_UInt i = 0; i + 1 < n.string_len; i += 2)
      wide.push_back(static_cast<char16_t>((n.string[i] << 8) | n.string[i + 1]));
    return tvr::Utf16ToUtf8(wide);
  }
  for (FT_UInt i = 0; i < n.string_len; ++i) PutUtf8(&out, n.string[i]);
  return out;
}

// Name `id` of the face: the US English Windows name first, then any
// Windows name, then a Macintosh one; empty when there is none.
std::string FaceName(FT_Face f, FT_UShort id) {
  FT_UInt count = FT_Get_Sfnt_Name_Count(f);
  int best = -1, bestRank = 0;
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n;
    if (FT_Get_Sfnt_Name(f, i, &n) != 0 || n.name_id != id) continue;
    int rank = 0;
    if (n.platform_id == TT_PLATFORM_MICROSOFT) rank = n.language_id == 0x409 ? 3 : 2;
    else if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == 0) rank = 1;
    // Strictly greater, so the first of several names of equal rank wins, and a record of rank 0
    // is never taken.
    if (rank > bestRank) best = static_cast<int>(i), bestRank = rank;
  }
  if (best < 0) return std::string();
  FT_SfntName n;
  return FT_Get_Sfnt_Name(f, static_cast<FT_UInt>(best), &n) == 0 ? NameText(n) : std::string();
}

// The order matters: FreeType's general values go in first, then the font's tables overwrite them
// where present, so a font lacking a table still has usable metrics. Lengths are in font units.
void ReadInfo(FT_Face f, PlatFaceInfo* info) {
  info->family = FaceName(f, TT_NAME_ID_FONT_FAMILY);
  if (info->family.empty() && f->family_name != nullptr) info->family = f->family_name;
  info->style = FaceName(f, TT_NAME_ID_FONT_SUBFAMILY);
  if (info->style.empty() && f->style_name != nullptr) info->style = f->style_name;
  info->faceCount = f->num_faces > 0 ? static_cast<ULONG>(f->num_faces) : 1;
  info->unitsPerEm = f->units_per_EM;
  info->glyphCount = f->num_glyphs > 0 ? static_cast<ULONG>(f->num_glyphs) : 0;
  info->bold = (f->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  info->italic = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  info->fixedPitch = FT_IS_FIXED_WIDTH(f) != 0;
  info->xMin = static_cast<SHORT>(f->bbox.xMin);
  info->yMin = static_cast<SHORT>(f->bbox.yMin);
  info->xMax = static_cast<SHORT>(f->bbox.xMax);
  info->yMax = static_cast<SHORT>(f->bbox.yMax);
  info->ascender = f->ascender;
  info->descender = f->descender;
  // The descender is negative below the baseline, so adding it takes its depth off the height:
  // height 2450, ascender 1900 and descender -500 leave a gap of 50.
  info->lineGap = static_cast<SHORT>(f->height - f->ascender + f->descender);
  info->maxAdvance = static_cast<USHORT>(f->max_advance_width);
  info->underlinePosition = f->underline_position;
  info->underlineThickness = f->underline_thickness;
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA))) {
    info->ascender = hhea->Ascender;
    info->descender = hhea->Descender;
    info->lineGap = hhea->Line_Gap;
    info->maxAdvance = hhea->advance_Width_Max;
    info->caretRise = hhea->caret_Slope_Rise;
    info->caretRun = hhea->caret_Slope_Run;
  }
  if (auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(f, FT_SFNT_HEAD))) info->lowestPPEm = head->Lowest_Rec_PPEM;
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST))) {
    // From 16.16 degrees to tenths of a degree: -786432 is -12 degrees and becomes -120.
    info->italicAngle = static_cast<LONG>(std::lround(post->italicAngle / 65536.0 * 10));
    info->underlinePosition = post->underlinePosition;
    info->underlineThickness = post->underlineThickness;
    // Can only turn the flag on; a zero here leaves FreeType's own finding standing.
    if (post->isFixedPitch != 0) info->fixedPitch = true;
  }
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF, so a non-null pointer alone does not
  // prove that the fields were read.
  if (os2 != nullptr && os2->version != 0xFFFF) {
    info->winAscent = os2->usWinAscent;
    info->winDescent = os2->usWinDescent;
    info->typoAscender = os2->sTypoAscender;
    info->typoDescender = os2->sTypoDescender;
    info->typoLineGap = os2->sTypoLineGap;
    info->avgCharWidth = os2->xAvgCharWidth;
    info->weight = os2->usWeightClass;
    info->fsSelection = os2->fsSelection;
    info->fsType = os2->fsType;
    info->subXSize = os2->ySubscriptXSize;
    info->subYSize = os2->ySubscriptYSize;
    info->subXOffset = os2->ySubscriptXOffset;
    info->subYOffset = os2->ySubscriptYOffset;
    info->supXSize = os2->ySuperscriptXSize;
    info->supYSize = os2->ySuperscriptYSize;
    info->supXOffset = os2->ySuperscriptXOffset;
    info->supYOffset = os2->ySuperscriptYOffset;
    info->strikeoutSize = os2->yStrikeoutSize;
    info->strikeoutPosition = os2->yStrikeoutPosition;
    std::memcpy(info->panose, os2->panose, sizeof info->panose);
    std::memcpy(info->vendor, os2->achVendID, sizeof info->vendor);
    info->firstChar = os2->usFirstCharIndex;
    info->lastChar = os2->usLastCharIndex;
    // The code page ranges came with version 1 and the two heights with version 2; for an older
    // table the record keeps what it had.
    if (os2->version >= 1) {
      info->codePageRange[0] = static_cast<ULONG>(os2->ulCodePageRange1);
      info->codePageRange[1] = static_cast<ULONG>(os2->ulCodePageRange2);
    }
    if (os2->version >= 2) {
      info->capHeight = os2->sCapHeight;
      info->xHeight = os2->sxHeight;
    }
    if ((os2->fsSelection & 0x20) != 0) info->bold = true;
    if ((os2->fsSelection & 0x01) != 0) info->italic = true;
  } else {
    // Stands in for the missing table, using the ascender and descender settled above, hhea's if
    // there was one. winDescent counts downwards as a positive number, so -500 becomes 500; the
    // clamp keeps a negative value from wrapping in the unsigned field.
    info->winAscent = static_cast<USHORT>(std::max<LONG>(0, info->ascender));
    info->winDescent = static_cast<USHORT>(std::max<LONG>(0, -info->descender));
    info->typoAscender = info->ascender;
    info->typoDescender = info->descender;
    info->typoLineGap = info->lineGap;
    info->weight = info->bold ? 700 : 400;
  }
}

// Opens face `index` of the bytes; nullptr when FreeType refuses them.
// Called with the lock held.
PlatFace* OpenFace(std::shared_ptr<const std::vector<BYTE>> file, ULONG index) {
  FT_Library lib = Library();
  if (lib == nullptr || file->empty()) return nullptr;
  FT_Face f = nullptr;
  if (FT_New_Memory_Face(lib, file->data(), static_cast<FT_Long>(file->size()), static_cast<FT_Long>(index), &f) != 0)
    return nullptr;
  // Faces with bitmaps only are refused, since glyphs here are drawn from outlines at any
  // transform. The face is already open at this point and has to be closed.
  if (!FT_IS_SCALABLE(f)) {
    FT_Done_Face(f);
    return nullptr;
  }
  // A font without a Unicode map falls back to its first one, and character lookups then go by
  // that map's own codes.
  if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0 && f->num_charmaps > 0) FT_Set_Charmap(f, f->charmaps[0]);
  auto* face = new PlatFace;
  // Moving the shared_ptr leaves the vector's buffer where it is, so the address given to FreeType
  // stays good.
  face->file = std::move(file);
  face->ft = f;
  face->info.index = index;
  ReadInfo(f, &face->info);
  return face;
}

bool ReadFile(const std::string& path, std::vector<BYTE>* out) {
  // Read whole in one call: every installed font is read at the first use of
  // fonts, and a byte-at-a-time copy of some forty files is felt there.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  // The stream was opened at its end, so the position is the file's size. A failed tellg gives -1
  // and is refused with the empty file; the upper limit is 2^28 bytes, 256 MiB.
  if (size <= 0 || size > std::streamoff{1} << 28) return false;
  out->resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out->data()), size));
}

// The faces of the font folders, kept for the process and closed at its exit.
struct InstalledFaces {
  std::vector<PlatFace*> faces;
  bool scanned = false;
  ~InstalledFaces() {
    for (PlatFace* face : faces) {
      FT_Done_Face(face->ft);
      delete face;
    }
  }
};

// The faces of the font folders, scanned on first use.
const std::vector<PlatFace*>& Installed() {
  static InstalledFaces installed;
  std::vector<PlatFace*>& faces = installed.faces;
  // Held through the whole scan, so a second thread arriving meanwhile waits and then finds the
  // list complete. The list does not change afterwards, which lets callers walk the returned
  // reference without the lock.
  std::lock_guard<std::mutex> lock(FtLock());
  if (installed.scanned) return faces;
  // Set before the scan, so a scan that finds nothing is not repeated on later calls.
  installed.scanned = true;
  std::vector<std::string> paths;
  for (const char* dir : kFontDirs) {
    DIR* d = opendir(dir);
    if (d == nullptr) continue;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      // The shortest useful name has one letter and an extension, as in "a.ttf". This also drops
      // "." and ".." and keeps substr within the string.
      if (name.size() < 5) continue;
      std::string ext = name.substr(name.size() - 4);
      if (SameText(ext, ".ttf") || SameText(ext, ".ttc") || SameText(ext, ".otf")) paths.push_back(std::string(dir) + "/" + name);
    }
    closedir(d);
  }
  // readdir promises no order. Sorting fixes the file ids, the winner among equally close faces
  // and the last-resort face from run to run.
  std::sort(paths.begin(), paths.end());
  ULONG fileId = 0;
  for (const std::string& path : paths) {
    auto bytes = std::make_shared<std::vector<BYTE>>();
    if (!ReadFile(path, bytes.get())) continue;
    ++fileId;
    // The real count is known only once face 0 is open. For a collection of three, the loop starts
    // with a count of 1, reads 3 from face 0 and goes on to faces 1 and 2. A face that fails to
    // open ends the file, but those before it stay.
    ULONG count = 1;
    for (ULONG i = 0; i < count; ++i) {
      PlatFace* face = OpenFace(bytes, i);
      if (face == nullptr) break;
      count = face->info.faceCount;
      face->info.path = path;
      face->info.fileId = fileId;
      faces.push_back(face);
    }
  }
  return faces;
}

// How far a face's style is from the one asked: 0 is exact.
int StyleDistance(const PlatFaceInfo& info, bool bold, bool italic) {
  // The weights 4, 2 and 1 rank the criteria, since a wrong slant costs more than the other two
  // together. Asked for bold upright, a regular upright face of weight 400 scores 2 + 1 = 3 and
  // beats a bold italic one of 700, which scores 4.
  int d = 0;
  if (info.italic != italic) d += 4;
  if (info.bold != bold) d += 2;
  // Among faces of one style the usual weights come first (no light or condensed cuts).
  int target = bold ? 700 : 400;
  if (info.weight != target) d += 1;
  return d;
}

}  // namespace

const PlatFace* PlatFaceFind(std::string_view family, bool bold, bool italic) {
  std::string_view name = family;
  for (const FamilyAlias& a : kAliases) {
    if (SameText(a.name, family)) name = a.family;
  }
  const PlatFace* best = nullptr;
  int bestDistance = 0;
  for (const PlatFace* face : Installed()) {
    if (!SameText(face->info.family, name)) continue;
    int d = StyleDistance(face->info, bold, italic);
    // Any style of the right family will do when no closer one exists. On a tie the earlier face
    // in path order stays.
    if (best == nullptr || d < bestDistance) best = face, bestDistance = d;
  }
  return best;
}

const PlatFace* PlatFaceFindOrDefault(std::string_view family, bool bold, bool italic) {
  if (const PlatFace* face = PlatFaceFind(family, bold, italic)) return face;
  if (const PlatFace* face = PlatFaceFind(kDefaultFamily, bold, italic)) return face;
  const auto& all = Installed();
  // The last resort ignores the style; nullptr comes back only when no face is installed.
  return all.empty() ? nullptr : all.front();
}

std::vector<const PlatFace*> PlatFaceList() {
  const auto& all = Installed();
  return std::vector<const PlatFace*>(all.begin(), all.end());
}

PlatFace* PlatFaceOpenMemory(std::span<const BYTE> bytes, ULONG index) {
  // Copies the bytes, so the caller may free its buffer at once; the copy is made before the lock
  // is taken.
  auto file = std::make_shared<std::vector<BYTE>>(bytes.begin(), bytes.end());
  std::lock_guard<std::mutex> lock(FtLock());
  return OpenFace(std::move(file), index);
}

// For faces from PlatFaceOpenMemory only: an installed face would be closed a second time at exit.
// FT_Done_Face comes before the delete, which may release the bytes FreeType reads.
void PlatFaceClose(PlatFace* face) {
  if (face == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(FtLock());
    FT_Done_Face(face->ft);
  }
  delete face;
}

const PlatFaceInfo& PlatFaceInfoOf(const PlatFace* face) { return face->info; }

// A view of the whole file, so for a collection it covers all its faces. It is valid as long as
// the face is.
std::span<const BYTE> PlatFaceFile(const PlatFace* face) { return std::span<const BYTE>(*face->file); }

ULONG PlatFaceGlyphIndex(const PlatFace* face, ULONG codepoint) {
  std::lock_guard<std::mutex> lock(FtLock());
  // Gives 0, the missing glyph, for a character the font does not map.
  return FT_Get_Char_Index(face->ft, codepoint);
}

std::vector<std::pair<ULONG, ULONG>> PlatFaceCharMap(const PlatFace* face) {
  std::vector<std::pair<ULONG, ULONG>> map;
  std::lock_guard<std::mutex> lock(FtLock());
  FT_UInt glyph = 0;
  // FreeType reports the end of the map with glyph 0. Characters come in ascending order.
  for (FT_ULong c = FT_Get_First_Char(face->ft, &glyph); glyph != 0; c = FT_Get_Next_Char(face->ft, c, &glyph)) {
    map.emplace_back(static_cast<ULONG>(c), static_cast<ULONG>(glyph));
  }
  return map;
}

LONG PlatFaceAdvanceUnits(const PlatFace* face, ULONG glyph) {
  std::lock_guard<std::mutex> lock(FtLock());
  FT_Fixed adv = 0;
  // With FT_LOAD_NO_SCALE the advance is in font units, independent of the size and matrix left by
  // SetTransform. A failure reads as 0, the same as a glyph of no width.
  if (FT_Get_Advance(face->ft, glyph, FT_LOAD_NO_SCALE, &adv) != 0) return 0;
  return static_cast<LONG>(adv);
}

namespace {

// Largest em the engine renders, in pixels: a glyph image of a bigger em
// would not serve a page band anyway.
constexpr double kMaxEm = 8192;

// Sets the face's size and transform for xf; false for a transform of no
// size. Called with the lock held.
bool SetTransform(FT_Face f, const PlatGlyphXform& xf) {
  // The length of the second row becomes the em size, and the matrix holds the rest relative to
  // it. With m11 = 20, m22 = -40 and the others 0, s is 40, xx is 32768 (one half) and yy is
  // 65536: an upright glyph of em 40 at half width.
  double s = std::hypot(xf.m21, xf.m22);
  double sx = std::hypot(xf.m11, xf.m12);
  // Written as negated comparisons so that a NaN is refused too. The lower limit, 1/64 pixel, is
  // the smallest step of a 26.6 size.
  if (!(s >= 1.0 / 64) || !(sx >= 1.0 / 64) || s > kMaxEm || sx > kMaxEm) return false;
  FT_Matrix m;
  m.xx = static_cast<FT_Fixed>(std::lround(xf.m11 / s * 65536));
  m.xy = static_cast<FT_Fixed>(std::lround(xf.m21 / s * 65536));
  // The m12 and m22 terms change sign because FreeType's y axis points up and the device's points
  // down.
  m.yx = static_cast<FT_Fixed>(std::lround(-xf.m12 / s * 65536));
  m.yy = static_cast<FT_Fixed>(std::lround(-xf.m22 / s * 65536));
  FT_Set_Transform(f, &m, nullptr);
  // At 72 dpi a point is a pixel, so the 26.6 size is simply s * 64.
  return FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(s * 64)), 72, 72) == 0;
}

// 26.6 with y upwards to 28.4 with y downwards.
LONG Fx(FT_Pos v) { return static_cast<LONG>(v >= 0 ? (v + 2) / 4 : -((-v + 2) / 4)); }

}  // namespace

bool PlatFaceRenderGlyph(const PlatFace* face, ULONG glyph, const PlatGlyphXform& xf, bool withBits,
                         PlatGlyph* out) {
  std::lock_guard<std::mutex> lock(FtLock());
  FT_Face f = face->ft;
  if (!SetTransform(f, xf)) return false;
  // FT_LOAD_NO_BITMAP passes over embedded bitmaps, which could not follow the transform; the mono
  // target hints the outline for 1-bit output.
  if (FT_Load_Glyph(f, glyph, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = f->glyph;
  *out = PlatGlyph{};
  // Fx only divides by 4, rounding halves away from zero (6 and -6 become 2 and -2), so y values
  // are negated by the caller.
  out->advanceX = Fx(slot->advance.x);
  out->advanceY = -Fx(slot->advance.y);
  // With metrics alone asked for, the image fields keep their defaults and no rendering is paid
  // for.
  if (!withBits) return true;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  // An image of no rows or no width, as a space gives, passes whatever its pixel mode.
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.rows != 0 && bm.width != 0) return false;
  out->left = slot->bitmap_left;
  // bitmap_top counts upwards from the baseline to the top row; a value of 12 becomes -12 with y
  // downwards.
  out->top = -slot->bitmap_top;
  out->cx = static_cast<LONG>(bm.width);
  out->cy = static_cast<LONG>(bm.rows);
  // Rows are packed to whole bytes whatever FreeType's pitch is: a width of 10 takes 2 bytes.
  size_t rowBytes = (static_cast<size_t>(bm.width) + 7) / 8;
  out->bits.assign(rowBytes * bm.rows, 0);
  for (unsigned y = 0; y < bm.rows; ++y) {
    // The output runs from the top row down in both cases. With a negative pitch the rows are read
    // in reverse, so of three rows, row 0 comes from offset 2 * -pitch.
    const unsigned char* src = bm.pitch >= 0 ? bm.buffer + static_cast<size_t>(y) * static_cast<size_t>(bm.pitch)
                                             : bm.buffer + static_cast<ptrdiff_t>(bm.rows - 1 - y) * -bm.pitch;
    std::memcpy(&out->bits[y * rowBytes], src, rowBytes);
  }
  // The last byte of each row keeps only the image's own pixels.
  if (bm.width % 8 != 0) {
    // A width of 10 leaves 2 pixels in the last byte: 0xFF shifted by 6 and cut to a byte is 0xC0,
    // the two leftmost bits.
    BYTE keep = static_cast<BYTE>(0xFF << (8 - bm.width % 8));
    for (unsigned y = 0; y < bm.rows; ++y) out->bits[y * rowBytes + rowBytes - 1] &= keep;
  }
  return true;
}

namespace {

struct OutlineSink {
  PATHOBJ* ppo;
  // The last point reached, in path coordinates. OutlineConic needs it because FreeType passes
  // only the control point and the end of a curve.
  POINTFIX current;
  bool open;
  // Once false it stays false. The callbacks still return 0, so the walk runs to its end and the
  // failure shows in the final result.
  bool ok;
};

POINTFIX Pt(const FT_Vector* v) { return POINTFIX{Fx(v->x), -Fx(v->y)}; }

int OutlineMove(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  // FreeType does not announce the end of a contour, so the start of the next one closes it;
  // PlatFaceGlyphOutline closes the last.
  if (s->open) s->ok = PATHOBJ_bCloseFigure(s->ppo) && s->ok;
  s->current = Pt(to);
  s->ok = PATHOBJ_bMoveTo(s->ppo, s->current) && s->ok;
  s->open = true;
  return 0;
}

int OutlineLine(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  POINTFIX p = Pt(to);
  s->ok = PATHOBJ_bPolyLineTo(s->ppo, &p, 1) && s->ok;
  s->current = p;
  return 0;
}

int OutlineCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  POINTFIX p[3] = {Pt(c1), Pt(c2), Pt(to)};
  s->ok = PATHOBJ_bPolyBezierTo(s->ppo, p, 3) && s->ok;
  s->current = p[2];
  return 0;
}

// A quadratic piece (p0, c, p1) is the cubic (p0, p0 + 2/3 (c - p0), p1 + 2/3 (c - p1), p1).
int OutlineConic(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  POINTFIX c = Pt(control), end = Pt(to), p0 = s->current;
  // Two thirds of the way from a to b. For x values 0, 30 and 60 the inner control points are 20
  // and 60 - 20 = 40.
  auto third = [](FIX a, FIX b) { return static_cast<FIX>(std::lround(a + 2.0 * (b - a) / 3.0)); };
  POINTFIX p[3] = {{third(p0.x, c.x), third(p0.y, c.y)}, {third(end.x, c.x), third(end.y, c.y)}, end};
  s->ok = PATHOBJ_bPolyBezierTo(s->ppo, p, 3) && s->ok;
  s->current = end;
  return 0;
}

}  // namespace

bool PlatFaceGlyphOutline(const PlatFace* face, ULONG glyph, const PlatGlyphXform& xf, PATHOBJ* ppo) {
  std::lock_guard<std::mutex> lock(FtLock());
  FT_Face f = face->ft;
  if (ppo == nullptr || !SetTransform(f, xf)) return false;
  // No hinting, so the path keeps the designed shape instead of being fitted to the pixel grid as
  // in PlatFaceRenderGlyph.
  if (FT_Load_Glyph(f, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return false;
  if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_Outline_Funcs funcs{};
  funcs.move_to = OutlineMove;
  funcs.line_to = OutlineLine;
  funcs.conic_to = OutlineConic;
  funcs.cubic_to = OutlineCubic;
  OutlineSink sink{ppo, POINTFIX{0, 0}, false, true};
  // A glyph without contours calls nothing back and succeeds with the path unchanged. After a
  // failure the path may already hold some of the figures.
  if (FT_Outline_Decompose(&f->glyph->outline, &funcs, &sink) != 0) return false;
  if (sink.open) sink.ok = PATHOBJ_bCloseFigure(ppo) && sink.ok;
  return sink.ok;
}
