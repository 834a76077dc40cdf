// The requests that edit one watermark of the sheet's list: the watermark is
// named by the "pclid" of the request node's parent (of its grandparent for
// the font properties); a get writes one field into the tree, a set changes
// that field and keeps the whole record in the sheet's list.
#include <cstdlib>
#include <string>

#include "byteorder.h"
#include "pclui/request/routines2.h"
#include "pclui/request/routines2_util.h"

namespace {

// What a set does with the record: store it, leave it (done), or fail.
enum SetOutcome { kStore, kLeave, kFail };
// A getter writes one field of the record into the node. It gets only the copied record, never the
// list.
typedef HRESULT (*WMGETTER)(UINODE* node, const WMWORK& work);
// A setter changes only the working copy and reports the outcome; storing is left to
// EditWatermark. The list is passed so that a setter can compare with the other records, as
// doWM_wmId does.
typedef SetOutcome (*WMSETTER)(UINODE* node, WMWORK* work, HRECLIST list);

// The watermark of the request into *work (left empty when the id names no
// watermark); false without the id.
bool ReadTarget(UIREQUEST* request, LPCWSTR idPath, HRECLIST list, WMWORK* work) {
  SHORT id = 0;
  // The path starts at the request's own node, even when the value is read or written at another
  // target node.
  if (!NodeGetShortAt(request->node, idPath, &id)) return false;
  work->id = static_cast<WORD>(id);
  // The name is looked up by id first, then the remaining fields are fetched with the id and that
  // name.
  if (WatermarkNameInList(list, work->id, work->name, kListNameSize) > 0)
    (void)FindWatermarkInList(list, work->id, work->name, work->text, work->font, &work->colour, work->values);
  return true;
}

// The common course of the requests that edit a field: open the list, copy the watermark into
// `work`, then let the getter fill the node or the setter change the copy. Font properties sit one
// level deeper, so their id path climbs one step more, and `targetPath` names the node that holds
// their value.
HRESULT EditWatermark(UIREQUEST* request, bool fontProperty, LPCWSTR targetPath, WMGETTER getter, WMSETTER setter) {
  if (request->direction != UIREQ_GET && request->direction != UIREQ_SET) return E_INVALIDARG;
  PCLUIDATA* context = RequestContext(request);
  UINODE* target = targetPath != nullptr ? NodeFind(request->node, targetPath) : request->node;
  if (context == nullptr || target == nullptr) return UIREQ_NOT_DONE;
  HRECLIST list = OpenSheetWatermarks(context);
  WMWORK work{};
  if (list == nullptr || !ReadTarget(request, fontProperty ? u"..\\..\\pclid" : u"..\\pclid", list, &work)) {
    RECLIST_Free(list);
    return UIREQ_NOT_DONE;
  }
  if (request->direction == UIREQ_GET) {
    // `work` holds its own copies of all fields, so the list can go before the getter runs.
    RECLIST_Free(list);
    return getter(target, work);
  }
  HRESULT result = UIREQ_NOT_DONE;
  // A request without a setter is read-only: a set of it counts as kFail.
  switch (setter != nullptr ? setter(target, &work, list) : kFail) {
    case kStore:
      // The whole record is written back under its own id, not just the changed field, which is
      // why ReadTarget has to fill in the others first.
      if (PutWatermarkInList(list, work.id, work.name, work.text, work.font, work.colour, work.values) != 0 &&
          KeepSheetWatermarks(context, list)) {
        list = nullptr;
        result = UIREQ_DONE;
      }
      break;
    case kLeave: result = UIREQ_DONE; break;
    case kFail: break;
  }
  RECLIST_Free(list);
  setApply(request);
  return result;
}

HRESULT SetWide(UINODE* node, LPCSTR text) { return ValueSetString(NodeValue(node), WideFromAnsi(text).c_str()); }
// The number is cut to 16 bits, which is what the tree's short values hold.
HRESULT SetNumber(UINODE* node, LONG number) { return ValueSetShort(NodeValue(node), static_cast<SHORT>(number)); }

// For fields typed as a plain number, such as the angle and the offsets: the number is the node's
// own value.
bool ReadShort(UINODE* node, SHORT* value) { return ValueGetShort(NodeValue(node), value) == 0; }
// For fields picked from a list, such as size and character set: the number belongs to the
// selected option.
bool ReadSelectedShort(UINODE* node, SHORT* value) { return NodeGetShort(SelectedOption(node), value); }

// The font is kept as bytes, so its fields are read by offset. The result is signed so that
// negative values survive: -450 is stored as 4294966846 and comes back as -450.
LONG FontLong(const WMWORK& work, size_t at) { return static_cast<LONG>(Get32Le(work.font + at)); }

// The option of `node` whose own value is `value`, else the default.
HRESULT SelectByValue(UINODE* node, LONG value) {
  // A stored value that has no option, say size 13 in a list without it, shows as the default; the
  // record itself stays as it is.
  return SelectOrDefault(node, NodeFindByShortValue(node, u"Options", static_cast<SHORT>(value)));
}

}  // namespace

HRESULT doWM_wmId(UIREQUEST* request) {
  return EditWatermark(
      request, false, nullptr, [](UINODE* node, const WMWORK& work) { return SetWide(node, work.name); },
      [](UINODE* node, WMWORK* work, HRECLIST list) {
        std::string name;
        // The name is trimmed before the comparison, so blanks around it cannot make a taken name
        // look new.
        if (!NodeAnsi(node, kListNameSize, &name) || !TidyUserName(&name)) return kFail;
        // A name that another watermark (or this one) has already is left.
        for (BOOL more = FirstListRecord(list); more; more = NextListRecord(list)) {
          LPCSTR stored = nullptr;
          // The comparison ignores case and does not skip the watermark being edited, so changing
          // only "Draft" to "DRAFT" is left as well. The request then counts as done with the old
          // name in place.
          if (GetWatermarkItems(list, nullptr, &stored, nullptr, nullptr, nullptr, nullptr) &&
              lstrcmpiA(stored, name.c_str()) == 0)
            return kLeave;
        }
        lstrcpynA(work->name, name.c_str(), kListNameSize);
        return kStore;
      });
}

HRESULT doWM_Origin(UIREQUEST* request) {
  // The origin is fixed and not part of the list record, so no list is opened and a set is turned
  // down.
  if (request->direction == UIREQ_SET) return UIREQ_NOT_DONE;
  if (request->direction != UIREQ_GET) return E_INVALIDARG;
  return ValueSetString(NodeValue(request->node), u"admin");
}

HRESULT doWM_resId(UIREQUEST* request) {
  return EditWatermark(
      request, false, nullptr, [](UINODE* node, const WMWORK& work) { return SetWide(node, work.text); },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        std::string text;
        if (!NodeAnsi(node, kListNameSize, &text)) return kFail;
        // An empty text does not blank the watermark: the old text stays and the request counts as
        // done.
        if (text.empty()) return kLeave;
        lstrcpynA(work->text, text.c_str(), kListNameSize);
        return kStore;
      });
}

// The tree shows whole degrees and the font holds tenths: 45 is stored as 450, and a stored 455
// shows as 45 because the division drops the rest.
HRESULT doWM_Angle(UIREQUEST* request) {
  return EditWatermark(
      request, false, nullptr,
      [](UINODE* node, const WMWORK& work) { return SetNumber(node, FontLong(work, kLfOrientation) / 10); },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        SHORT angle = 0;
        if (!ReadShort(node, &angle)) return kFail;
        // Escapement and orientation are kept equal, as ReadNewWatermark writes them.
        Put32Le(work->font + kLfEscapement, static_cast<DWORD>(angle * 10));
        Put32Le(work->font + kLfOrientation, static_cast<DWORD>(angle * 10));
        return kStore;
      });
}

HRESULT doWM_Units(UIREQUEST* request) {
  return EditWatermark(
      request, false, nullptr,
      [](UINODE* node, const WMWORK& work) { return setOption(node, work.values[kWmUnits] != 0 ? u"metric" : u"inch"); },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        std::u16string units;
        if (!SelectedName(node, &units)) return kFail;
        // Only "inch" gives 0; another selected name is stored as 1 and reads back as "metric".
        // The x and y values are not converted when the units change.
        work->values[kWmUnits] = units != u"inch" ? 1 : 0;
        return kStore;
      });
}

namespace {

// The index is a template argument because the lambdas must capture nothing to convert to the
// plain function pointers that EditWatermark takes.
template <int kIndex>
HRESULT EditValue(UIREQUEST* request) {
  return EditWatermark(
      request, false, nullptr,
      [](UINODE* node, const WMWORK& work) { return SetNumber(node, static_cast<SHORT>(work.values[kIndex])); },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        SHORT value = 0;
        if (!ReadShort(node, &value)) return kFail;
        // Offsets may be negative: -10 is stored as 65526, and the getter's cast to SHORT turns it
        // back into -10.
        work->values[kIndex] = static_cast<WORD>(value);
        return kStore;
      });
}

}  // namespace

HRESULT doWM_X(UIREQUEST* request) { return EditValue<kWmX>(request); }
HRESULT doWM_Y(UIREQUEST* request) { return EditValue<kWmY>(request); }

// The colour is matched by the "COLORREF" of the options, and one that no option has shows as the
// default. A set takes the colour from the selected option and fails when there is no such option
// or it has no colour.
HRESULT doWM_Color(UIREQUEST* request) {
  return EditWatermark(
      request, false, nullptr,
      [](UINODE* node, const WMWORK& work) {
        return SelectOrDefault(node, NodeFindByColorAttr(node, u"Options", u"COLORREF", work.colour));
      },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        return NodeGetColorAt(SelectedOption(node), u"COLORREF", &work->colour) ? kStore : kFail;
      });
}

// The tree and the list count in opposite directions, so both ways subtract from 100: 75 in the
// tree is 25 in the record. ReadNewWatermark uses the same rule, and the two must stay in step.
HRESULT doWM_Intensity(UIREQUEST* request) {
  return EditWatermark(
      request, false, nullptr,
      [](UINODE* node, const WMWORK& work) { return SetNumber(node, 100 - static_cast<SHORT>(work.values[kWmIntensity])); },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        SHORT value = 0;
        if (!ReadShort(node, &value)) return kFail;
        work->values[kWmIntensity] = static_cast<WORD>(100 - value);
        return kStore;
      });
}

HRESULT doWM_Font(UIREQUEST* request) {
  return EditWatermark(
      request, false, nullptr,
      [](UINODE* node, const WMWORK& work) {
        CHAR face[kLfFaceSize + 1] = {};
        // At most 31 characters and a terminator are copied, so a face field that is filled to its
        // last byte is not read past its end.
        lstrcpynA(face, reinterpret_cast<const CHAR*>(work.font + kLfFaceName), kLfFaceSize);
        return setOption(node, WideFromAnsi(face).c_str());
      },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        std::u16string face;
        if (!SelectedName(node, &face)) return kFail;
        UiWideToAnsiBounded(face.c_str(), reinterpret_cast<LPSTR>(work->font + kLfFaceName), kLfFaceSize);
        return kStore;
      });
}

// The getter takes the absolute height because a LOGFONT height may be negative: 240 and -240 both
// show as size 12. The division drops a remainder, so 250 also shows as 12.
HRESULT doWM_FontSize(UIREQUEST* request) {
  return EditWatermark(
      request, true, u"..\\..\\Font\\Size",
      [](UINODE* node, const WMWORK& work) { return SelectByValue(node, std::labs(FontLong(work, kLfHeight)) / 20); },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        SHORT size = 0;
        if (!ReadSelectedShort(node, &size)) return kFail;
        Put32Le(work->font + kLfHeight, static_cast<DWORD>(size * 20));
        return kStore;
      });
}

HRESULT doWM_CharSet(UIREQUEST* request) {
  return EditWatermark(
      request, true, u"..\\..\\Font\\CharSet",
      [](UINODE* node, const WMWORK& work) { return SelectByValue(node, work.font[kLfCharSet]); },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        SHORT charSet = 0;
        if (!ReadSelectedShort(node, &charSet)) return kFail;
        // The character set is one byte in the font, so only the low eight bits of the option's
        // value are kept.
        work->font[kLfCharSet] = static_cast<BYTE>(charSet);
        return kStore;
      });
}

namespace {

// The byte a font switch lives in (bold: the weight; outline: none, it
// always reads off and a set changes nothing).
constexpr size_t kNoField = ~static_cast<size_t>(0);

// One body for all font switches. The byte position is a template argument, which keeps the
// lambdas free of captures and lets `if constexpr` pick the handling of each field.
template <size_t kField>
HRESULT EditSwitch(UIREQUEST* request, LPCWSTR path) {
  return EditWatermark(
      request, true, path,
      [](UINODE* node, const WMWORK& work) {
        bool on = false;
        // Bold is a weight and not a flag. A weight above 400 reads as on, so 600 shows as bold
        // too, but a set writes only 700 or 400.
        if constexpr (kField == kLfWeight) on = FontLong(work, kLfWeight) > 400;
        else if constexpr (kField != kNoField) on = work.font[kField] != 0;
        return setOption(node, on ? u"on" : u"off");
      },
      [](UINODE* node, WMWORK* work, HRECLIST) {
        std::u16string option;
        if (!SelectedName(node, &option)) return kFail;
        const bool on = option == u"on";
        // The selection is read before this test, so a set of the outline switch still fails when
        // nothing is selected.
        if constexpr (kField == kNoField) return kLeave;
        if constexpr (kField == kLfWeight) Put32Le(work->font + kLfWeight, on ? 700 : 400);
        else work->font[kField] = on ? 1 : 0;
        return kStore;
      });
}

}  // namespace

// The five switches share this handler and are told apart by the request code. Each code pairs a
// font field with the node that shows it, and the two must match, or one switch would show the
// state of another. Other codes end here before a list is opened.
HRESULT doWM_BoolFontProp(UIREQUEST* request) {
  switch (request->code) {
    case 1980: return EditSwitch<kLfWeight>(request, u"..\\..\\Font\\Bold");
    case 1990: return EditSwitch<kLfItalic>(request, u"..\\..\\Font\\Italic");
    case 2000: return EditSwitch<kLfUnderline>(request, u"..\\..\\Font\\Underline");
    case 2010: return EditSwitch<kNoField>(request, u"..\\..\\Font\\Outline");
    case 2020: return EditSwitch<kLfStrikeOut>(request, u"..\\..\\Font\\Strikeout");
    default: return UIREQ_NOT_DONE;
  }
}
