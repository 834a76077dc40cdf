// The text-stamp converters of the settings table: the printer's "Watermark"
// list as item 288 (one element per stamp, its font as separate children)
// and a document's two selected stamps as the elements of item 289.
#include <cstring>
#include <vector>

#include "byteorder.h"
#include "pclui/model/dcd/dvcfgelement.h"
#include "pclui/model/dcd/dvcfglistitems.h"
#include "pclui/model/lists/lists.h"

namespace {

// Byte offsets of the LOGFONTA that a stamp record holds.
constexpr size_t kLfHeight = 0, kLfEscapement = 8, kLfOrientation = 12, kLfWeight = 16, kLfItalic = 20;
constexpr size_t kLfUnderline = 21, kLfStrikeOut = 22, kLfCharSet = 23, kLfPitchAndFamily = 27, kLfFaceName = 28;
// The face name is the record's last part, from byte 28 to 59, so a font buffer needs at least 60
// bytes.
constexpr size_t kLfFaceSize = 32;
constexpr int kStampTextField = 64;  // the name and text fields of the store, NUL included

// The GDI character sets by DCD code 1 to 6.
constexpr BYTE kStampCharSets[] = {0, 238, 204, 161, 162, 186};
// Pitch codes 256, 257 (pitch 1, 2) and family codes 256 to 260 (0x10 to 0x50).
constexpr LONG kPitchFirstCode = 256, kFamilyFirstCode = 256;

// Child ids of one stamp element, shared by WriteStampChildren and ReadStampChild. Changing a
// number breaks settings that are already stored.
enum StampChild : DWORD {
  kName = 1, kText = 2, kFace = 3, kSize = 4, kStyle = 5, kCharSet = 6, kAngle = 7, kColour = 8,
  kValue6 = 9, kValue78Flag = 10, kValue7 = 11, kValue8 = 12, kValue9Flag = 13, kStrikeOut = 14,
  kUnderline = 15, kItalic = 17, kWeight = 18, kPitch = 19, kFamily = 20,
};

// Reads through Get32Le at a byte offset, so the font bytes need no alignment; the cast restores
// the sign of heights and angles.
LONG FontLong(const BYTE* font, size_t offset) { return static_cast<LONG>(Get32Le(font + offset)); }

// The angle in degrees of an escapement in tenths: truncated, the remainder
// modulo 360 with the dividend's sign, brought into -179 .. 180.
LONG StampAngle(LONG escapement) {
  // For example, 2700 becomes 270 and then -90, while -1800 becomes -180 and is moved to 180, so a
  // half turn has a single form.
  LONG angle = (escapement / 10) % 360;
  if (angle > 180) angle -= 360;
  if (angle <= -180) angle += 360;
  return angle;
}

// A result of 0 means that no code exists; the caller then leaves the child out.
LONG CharSetCode(BYTE charSet) {
  for (LONG i = 0; i < 6; ++i)
    if (kStampCharSets[i] == charSet) return i + 1;
  return 0;
}

// The two lists run in parallel: the stamp with ids[i] is called names[i]. The names are pointers
// into the block from EnumWatermarks, so that block must stay allocated while the list is in use.
struct StampList {
  LPWORD ids = nullptr;
  std::vector<LPCSTR> names;
};

// Writes the children of one stamp read from the store.
short WriteStampChildren(PTAGSTREAM* stream, DVCFGCONTEXT* context, LPCSTR name, LPCSTR text, const BYTE* font,
                         DWORD colour, const WORD* values) {
  // One byte longer than the font's face field, so a name that fills all 32 bytes is still
  // terminated.
  char face[kLfFaceSize + 1] = {};
  std::memcpy(face, font + kLfFaceName, kLfFaceSize);
  const LONG height = FontLong(font, kLfHeight);
  const LONG weight = FontLong(font, kLfWeight);
  const bool italic = font[kLfItalic] != 0;
  const BYTE pitch = font[kLfPitchAndFamily] & 0x0F, family = font[kLfPitchAndFamily] & 0xF0;
  // From here on each child is written only if the one before it succeeded, and the first result
  // of 0 or below is what the element returns.
  short r = WriteDvTextChild(stream, context, kName, name);
  if (r > 0) r = WriteDvTextChild(stream, context, kText, text);
  if (r > 0) r = WriteDvTextChild(stream, context, kFace, face);
  // The size is the height without its sign divided by 20, so -240 gives 12; remainders are
  // dropped.
  if (r > 0) r = WriteDvNumberChild(stream, kSize, (height < 0 ? -height : height) / 20);
  const LONG charSet = CharSetCode(font[kLfCharSet]);
  // A character set without a code skips this child without breaking the chain, because the
  // previous result is kept.
  if (r > 0 && charSet != 0) r = WriteDvNumberChild(stream, kCharSet, charSet);
  if (r > 0) r = WriteDvNumberChild(stream, kAngle, StampAngle(FontLong(font, kLfEscapement)));
  if (r > 0) r = WriteDvNumberChild(stream, kColour, static_cast<LONG>(colour & 0xFFFFFF));
  if (r > 0) r = WriteDvNumberChild(stream, kValue6, values[0]);
  // A derived flag: 2 if one of the next two values is not zero, otherwise 1. The reader ignores
  // it and takes the values themselves.
  if (r > 0) r = WriteDvNumberChild(stream, kValue78Flag, values[1] != 0 || values[2] != 0 ? 2 : 1);
  // Stored as unsigned words but written with their sign, so 0xFFF6 goes out as -10.
  if (r > 0) r = WriteDvNumberChild(stream, kValue7, static_cast<SHORT>(values[1]));
  if (r > 0) r = WriteDvNumberChild(stream, kValue8, static_cast<SHORT>(values[2]));
  if (r > 0) r = WriteDvNumberChild(stream, kValue9Flag, values[3] != 0 ? 4 : 3);
  if (r > 0) r = WriteDvNumberChild(stream, kStrikeOut, font[kLfStrikeOut] != 0 ? 1 : 2);
  if (r > 0) r = WriteDvNumberChild(stream, kUnderline, font[kLfUnderline] != 0 ? 1 : 2);
  if (r > 0) r = WriteDvNumberChild(stream, kItalic, italic ? 1 : 2);
  if (r > 0) r = WriteDvNumberChild(stream, kWeight, weight);
  // Pitch 1 gives code 256 and pitch 2 gives 257; other pitches have no code and are left out.
  if (r > 0 && (pitch == 1 || pitch == 2)) r = WriteDvNumberChild(stream, kPitch, kPitchFirstCode + pitch - 1);
  // The family sits in the high half of the byte: 0x20 gives 256 + 2 - 1 = 257.
  if (r > 0 && family >= 0x10 && family <= 0x50)
    r = WriteDvNumberChild(stream, kFamily, kFamilyFirstCode + (family >> 4) - 1);
  // Sums up italic and weight as 1 plain, 2 italic, 3 bold, 4 both, with bold starting at weight
  // 500. The separate italic and weight children stay decisive for the reader.
  if (r > 0) r = WriteDvNumberChild(stream, kStyle, 1 + (italic ? 1 : 0) + (weight >= 500 ? 2 : 0));
  return r;
}

// Callback for one list element. The argument is the StampList, and the index must be below the
// size of its names.
short WriteStampElement(PTAGSTREAM* stream, DVCFGCONTEXT* context, const void* argument, WORD index) {
  const auto* list = static_cast<const StampList*>(argument);
  const LPCSTR name = list->names[index];
  char text[kStampTextField] = {};
  BYTE font[kWatermarkFontSize] = {};
  DWORD colour = 0;
  WORD values[4] = {};
  // A stamp that cannot be fetched from the store yields 0 and writes no children.
  if (!GetWatermark(context->printerName, list->ids[index], name, text, font, &colour, values)) return 0;
  return WriteStampChildren(stream, context, name, text, font, colour, values);
}

// What an element of item 288 carries, gathered before it is stored.
struct StampRead {
  char name[kStampTextField] = {};
  char text[kStampTextField] = {};
  BYTE font[kWatermarkFontSize] = {};
  DWORD colour = 0;
  WORD values[4] = {};
  // The value 0 means that no style child was read.
  LONG style = 0;
  // Note which properties had a child of their own, so the summary style does not override them.
  bool italicSet = false, weightSet = false, familySet = false;
};

// Receives one child at a time and only fills the StampRead, because children may come in any
// order and the stamp can be judged only when it is complete. The three text children are handled
// first, since the rest are read as numbers.
void ReadStampChild(PTAGSTREAM* stream, DWORD tag, void* state) {
  auto* s = static_cast<StampRead*>(state);
  WORD code = 0;
  if (tag == kName) {
    ReadDcdText(stream, &code, s->name, sizeof s->name);
    return;
  }
  if (tag == kText) {
    ReadDcdText(stream, &code, s->text, sizeof s->text);
    return;
  }
  if (tag == kFace) {
    char face[kLfFaceSize] = {};
    ReadDcdText(stream, &code, face, sizeof face);
    // The whole 32-byte buffer is copied, including the zeros behind the text, so nothing of an
    // earlier face name remains.
    std::memcpy(s->font + kLfFaceName, face, sizeof face);
    return;
  }
  LONG v = 0;
  // A child that holds no number leaves its property at the default.
  if (!ReadDvNumberChild(stream, &v)) return;
  BYTE* font = s->font;
  switch (tag) {
    case kSize: {
      // Only the low 16 bits count, taken with their sign. A positive size is turned into a
      // negative height, 12 into -240, which reverses the writer's division; a negative one is
      // kept as the height itself.
      const LONG h = static_cast<SHORT>(v & 0xFFFF);
      Put32Le(font + kLfHeight, static_cast<DWORD>(h >= 0 ? -20 * h : h));
      break;
    }
    case kStyle: s->style = v; break;
    case kCharSet:
      if (v >= 1 && v <= 6) font[kLfCharSet] = kStampCharSets[v - 1];
      break;
    case kAngle: {
      // Angles are brought into 0 to 359 before they become tenths: -90 turns into 270 and is
      // stored as 2700. Escapement and orientation get the same value so that the characters turn
      // with the line.
      LONG a = v % 360;
      if (a < 0) a += 360;
      Put32Le(font + kLfEscapement, static_cast<DWORD>(10 * a));
      Put32Le(font + kLfOrientation, static_cast<DWORD>(10 * a));
      break;
    }
    case kColour: s->colour = static_cast<DWORD>(v) & 0xFFFFFF; break;
    case kValue6: s->values[0] = static_cast<WORD>(v); break;
    case kValue7: s->values[1] = static_cast<WORD>(v); break;
    case kValue8: s->values[2] = static_cast<WORD>(v); break;
    case kValue9Flag:
      // Codes other than 3 and 4 leave the flag unchanged.
      if (v == 3) s->values[3] = 0;
      if (v == 4) s->values[3] = 1;
      break;
    case kStrikeOut: font[kLfStrikeOut] = v == 1 ? 1 : 0; break;
    case kUnderline: font[kLfUnderline] = v == 1 ? 1 : 0; break;
    case kItalic:
      font[kLfItalic] = v == 1 ? 255 : 0;
      s->italicSet = true;
      break;
    case kWeight:
      // A weight outside 1 to 999 is dropped without being marked as set, so the style may still
      // supply one.
      if (v >= 1 && v <= 999) {
        Put32Le(font + kLfWeight, static_cast<DWORD>(v));
        s->weightSet = true;
      }
      break;
    case kPitch:
      // Replaces the low half of the shared byte and keeps the family in the high half, so pitch
      // and family may arrive in either order.
      if (v == kPitchFirstCode || v == kPitchFirstCode + 1)
        font[kLfPitchAndFamily] = static_cast<BYTE>((font[kLfPitchAndFamily] & 0xF0) | (v - kPitchFirstCode + 1));
      break;
    case kFamily:
      // Only the first family child counts, and one with an unknown code uses up that place too.
      // Code 257 puts 2 in the high half, giving 0x20.
      if (!s->familySet && v >= kFamilyFirstCode && v <= kFamilyFirstCode + 4)
        font[kLfPitchAndFamily] =
            static_cast<BYTE>((font[kLfPitchAndFamily] & 0x0F) | ((v - kFamilyFirstCode + 1) << 4));
      s->familySet = true;
      break;
    default: break;  // 10, 16 and unknown children carry nothing to keep
  }
}

// The style's parts that children 17 and 18 did not set.
void ApplyStampStyle(StampRead* s) {
  // Must run after all children have been read, since the flags are final only then. A missing
  // style (0) or an unknown one changes nothing.
  if (s->style < 1 || s->style > 4) return;
  // Styles 3 and 4 are bold and get weight 700; 1 and 2 get 400.
  if (!s->weightSet) Put32Le(s->font + kLfWeight, s->style >= 3 ? 700 : 400);
  // Styles 2 and 4 are italic, matching the sum formed in WriteStampChildren.
  if (!s->italicSet) s->font[kLfItalic] = s->style == 2 || s->style == 4 ? 255 : 0;
}

// Stores one stamp straight into the printer's list. A stream failure returns -1, while a stamp
// without a name or text is passed over with 0, so the remaining elements can still be read.
short ReadStampElement(PTAGSTREAM* stream, DVCFGCONTEXT* context, void*) {
  StampRead s;
  if (!ReadDvChildren(stream, ReadStampChild, &s)) return -1;
  ApplyStampStyle(&s);
  if (s.name[0] == '\0' || s.text[0] == '\0') return 0;
  // Stamps are matched by name because ids belong to the individual printer and are not part of
  // the item.
  const WORD id = GetWatermarkIdByName(context->printerName, s.name);
  return UpdateWatermark(context->printerName, id, s.name, s.text, s.font, s.colour, s.values) ? 1 : 0;
}

// The selection of `which` (1 or 2): its stamp id and pages code.
struct StampSelection {
  // An id of 0 means that no stamp is selected.
  BYTE id;
  LONG pages;
};
// A null argument, or one other than 2, means the first stamp. Each selection has its own id, in
// option byte 3 or 2, while option byte 0 is common to both and picks the on or off form of the
// pages code.
StampSelection SelectionOf(const PCLDEVMODE* dm, const void* which) {
  const bool second = which != nullptr && *static_cast<const WORD*>(which) == 2;
  const bool onPages = dm->watermarkOptions[0] != 0;
  if (second) return {dm->watermarkOptions[3], onPages ? kDvPagesSecondOn : kDvPagesSecondOff};
  return {dm->watermarkOptions[2], onPages ? kDvPagesFirstOn : kDvPagesFirstOff};
}

// Zero in pages or option means that the child was absent; ReadTextStampSelection then leaves the
// matching setting alone.
struct SelectionRead {
  char name[kStampTextField] = {};
  LONG pages = 0;
  LONG option = 0;
};

// The state is the LONG to fill, here the pages field of a SelectionRead.
void ReadPagesChild(PTAGSTREAM* stream, DWORD tag, void* state) {
  LONG v = 0;
  if (tag == 1 && ReadDvNumberChild(stream, &v)) *static_cast<LONG*>(state) = v;
}

void ReadStampSelectionChild(PTAGSTREAM* stream, DWORD tag, void* state) {
  auto* s = static_cast<SelectionRead*>(state);
  WORD code = 0;
  if (tag == 1) ReadDcdText(stream, &code, s->name, sizeof s->name);
  // Child 2 is itself a chunk holding the pages code as its child 1, so it needs a nested read.
  if (tag == 2) ReadDvChildren(stream, ReadPagesChild, &s->pages);
  if (tag == 3) ReadDvNumberChild(stream, &s->option);
}

}  // namespace

short WriteTextStamps(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void*) {
  StampList list;
  LPSTR names = nullptr;
  const WORD count = EnumWatermarks(context->printerName, &list.ids, &names);
  short result = 0;
  if (count != 0 && list.ids != nullptr && names != nullptr) {
    // The names lie one after another, each with its terminator, and an empty string ends the
    // block. The walk stops at whichever comes first, the count or that end.
    for (LPCSTR name = names; list.names.size() < count && *name != '\0'; name += std::strlen(name) + 1)
      list.names.push_back(name);
    // The number of names found is passed on rather than the count, so each index has both an id
    // and a name.
    result = WriteDvElementList(stream, context, id, static_cast<WORD>(list.names.size()), WriteStampElement, &list);
  }
  // Both blocks are released only after the elements are written, because the list points into
  // them until then.
  FreeListBlock(list.ids);
  FreeListBlock(names);
  return result;
}

short ReadTextStamps(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  // No state is handed over: each element is stored in the printer's list as soon as it has been
  // read.
  return ReadDvElementList(stream, context, ReadStampElement, nullptr);
}

// Writes the selected stamp by name, with the shared option and the nested pages code. If nothing
// is selected, or the id no longer has a name, the item is left out before a chunk is opened.
short WriteTextStampSelection(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* which) {
  const StampSelection selection = SelectionOf(context->devmode, which);
  char name[kStampTextField + 1] = {};
  if (selection.id == 0 || GetWatermarkNameById(context->printerName, selection.id, name, kStampTextField) <= 0 ||
      name[0] == '\0')
    return 0;
  const LONG option = context->devmode->watermarkOptions[1] != 0 ? kDvSelectionOptionOn : kDvSelectionOptionOff;
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  // The && chain fixes the order: name, option, then chunk 2 with the pages code. Each step runs
  // only if the one before succeeded, so the last close here always belongs to chunk 2.
  const bool ok = WriteDvTextChild(stream, context, 1, name) > 0 && WriteDvNumberChild(stream, 3, option) > 0 &&
                  TAGSTREAM_OpenChunk(stream, 2) && WriteDvNumberChild(stream, 1, selection.pages) > 0 &&
                  TAGSTREAM_CloseChunk(stream);
  // Closes the item's own chunk, and only if everything inside it was written.
  return ok && TAGSTREAM_CloseChunk(stream) ? 1 : -1;
}

short ReadTextStampSelection(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void*) {
  SelectionRead s;
  if (!ReadDvChildren(stream, ReadStampSelectionChild, &s)) return -1;
  // The pages code tells which selection is meant; kDvPagesBoth addresses the two together.
  const bool first = s.pages == kDvPagesBoth || s.pages == kDvPagesFirstOff || s.pages == kDvPagesFirstOn;
  const bool second = s.pages == kDvPagesBoth || s.pages == kDvPagesSecondOff || s.pages == kDvPagesSecondOn;
  // Without a known pages code the target is unclear, so the item is ignored and the devmode kept.
  if (!first && !second) return 0;
  // An empty name gives 0, which clears the selection, as WriteTextStampSelection treats 0 as
  // none.
  const WORD stamp = s.name[0] != '\0' ? GetWatermarkIdByName(context->printerName, s.name) : 0;
  BYTE* options = context->devmode->watermarkOptions;
  // The devmode keeps the id in a single byte, so it must be below 256 to be found again.
  if (first) options[2] = static_cast<BYTE>(stamp);
  if (second) options[3] = static_cast<BYTE>(stamp);
  if (s.option == kDvSelectionOptionOn) options[1] = 1;
  if (s.option == kDvSelectionOptionOff) options[1] = 0;
  // The shared on/off byte follows the form of the code: off codes clear it and on codes set it.
  // kDvPagesBoth is neither and leaves it as it is.
  if (s.pages == kDvPagesFirstOff || s.pages == kDvPagesSecondOff) options[0] = 0;
  if (s.pages == kDvPagesFirstOn || s.pages == kDvPagesSecondOn) options[0] = 1;
  return 1;
}
