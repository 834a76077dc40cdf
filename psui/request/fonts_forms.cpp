// The requests of the user forms usable as custom paper sizes, the user's
// names of paper types and output bins (printer data "UserMediaName_<key>"
// and "UserMailboxName_<key>") and the web address kept per user ("WebIP").
#include <cstring>
#include <string>

#include "common/spoolaccess.h"
#include "common/spoolaccess_ps.h"
#include "common/strcopy.h"
#include "psui/core/dllinit.h"
#include "psui/core/forms.h"
#include "psui/core/ppd/ppdobj.h"
#include "psui/core/psuires.h"
#include "psui/core/uidata.h"
#include "psui/request/fonts_forms.h"
#include "psui/request/routines2.h"
#include "psui/request/routines2_nodes.h"

namespace {

// The value name of a custom name is built in 32 units, its terminator
// included; a stored name is read into at most 514 bytes.
constexpr size_t kValueNameUnits = 32;
// Equal to 257 characters, which is the room that callers of the name getters must provide.
constexpr DWORD kStoredNameBytes = 514;

// The value name of the keyword's custom name (prefix: this DLL's string
// `prefixId`); false when it does not fit in 32 units.
bool CustomValueName(UINT prefixId, LPCWSTR keyword, WCHAR out[kValueNameUnits]) {
  WCHAR prefix[kValueNameUnits] = {};
  // The prefix is a string resource, so a missing resource makes the whole lookup fail instead of
  // producing a name without its prefix.
  if (keyword == nullptr || LoadStringW(ghInstance, prefixId, prefix, kValueNameUnits) <= 0) return false;
  std::u16string name = std::u16string(prefix) + keyword;
  // An overlong name is refused, not cut, since two long keywords could otherwise end up sharing
  // one value. The 14 characters of UserMediaName_ leave 17 for the keyword.
  if (name.size() + 1 > kValueNameUnits) return false;
  CopyStringW(out, name.c_str(), kValueNameUnits);
  return true;
}

BOOL GetCustomName(UIDATA* context, UINT prefixId, LPCWSTR keyword, LPWSTR buffer) {
  WCHAR value[kValueNameUnits];
  if (context == nullptr || buffer == nullptr || !CustomValueName(prefixId, keyword, value)) return FALSE;
  // One unit longer than the read limit and zeroed, so the text is terminated even if the stored
  // data is not.
  WCHAR stored[kStoredNameBytes / sizeof(WCHAR) + 1] = {};
  DWORD type = 0, needed = 0;
  if (TvrGetPrinterDataW(context->printer, value, &type, reinterpret_cast<LPBYTE>(stored), kStoredNameBytes,
                         &needed) != ERROR_SUCCESS) {
    return FALSE;
  }
  CopyStringW(buffer, stored, kStoredNameBytes / sizeof(WCHAR));
  return TRUE;
}

BOOL SetCustomName(UIDATA* context, UINT prefixId, LPCWSTR keyword, LPCWSTR name) {
  WCHAR value[kValueNameUnits];
  if (context == nullptr || name == nullptr || !CustomValueName(prefixId, keyword, value)) return FALSE;
  // The size is in bytes and includes the terminator: a four-letter name takes (4 + 1) * 2 = 10.
  DWORD bytes = static_cast<DWORD>((std::u16string(name).size() + 1) * sizeof(WCHAR));
  return TvrSetPrinterDataW(context->printer, value, REG_SZ, reinterpret_cast<const BYTE*>(name), bytes) ==
         ERROR_SUCCESS;
}

BOOL DeleteCustomName(UIDATA* context, UINT prefixId, LPCWSTR keyword) {
  WCHAR value[kValueNameUnits];
  if (context == nullptr || !CustomValueName(prefixId, keyword, value)) return FALSE;
  return TvrDelPrinterData(context->printer, value) == ERROR_SUCCESS;
}

// Serves paper types and bins alike; prefixId tells them apart. The keyword comes from the ppdId
// beside the node and the standard name from its Default child. A get shows the custom name or
// else the standard one, and returns 1 when there is neither.
HRESULT CustomNameRequest(UIREQUEST* request, UINT prefixId) {
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  std::u16string keyword;
  bool haveKeyword = NodeGetStringAt(node, u"..\\ppdId", &keyword);
  if (ReqDirection(request) == UIREQ_GET) {
    WCHAR stored[kStoredNameBytes / sizeof(WCHAR)] = {};
    std::u16string shown;
    if (haveKeyword && GetCustomName(context, prefixId, keyword.c_str(), stored)) shown = stored;
    else if (!NodeGetStringAt(node, u"Default", &shown)) return 1;
    ValueSetString(NodeValue(node), shown.c_str());
    return 0;
  }
  if (ReqDirection(request) != UIREQ_SET) return E_INVALIDARG;
  std::u16string name, standard;
  if (!haveKeyword || !NodeGetString(node, &name)) return 1;
  // Setting the standard name removes the stored value, so the node goes back to following
  // Default. The deletion's result is ignored, because there may have been no custom name to
  // delete.
  if (NodeGetStringAt(node, u"Default", &standard) && name == standard) {
    DeleteCustomName(context, prefixId, keyword.c_str());
    return 0;
  }
  return SetCustomName(context, prefixId, keyword.c_str(), name.c_str()) ? 0 : 1;
}

// Whether a word of the form's name marks it as an envelope: it begins with
// the short envelope word and ends there or begins with the long one.
bool IsEnvelopeName(LPCWSTR name) {
  WCHAR shortWord[32] = {}, longWord[32] = {};
  // Without both words the test cannot be made, and the form counts as ordinary paper.
  if (LoadStringW(ghResource, 136, shortWord, 32) <= 0 || LoadStringW(ghResource, 135, longWord, 32) <= 0) {
    return false;
  }
  std::u16string all(name), shortText(shortWord), longText(longWord);
  auto beginsWith = [](const std::u16string& word, const std::u16string& start) {
    // The comparison below reads as many characters of the word as start has, so shorter words
    // must be ruled out first.
    if (word.size() < start.size()) return false;
    return CompareStringW(0, NORM_IGNORECASE, word.c_str(), static_cast<int>(start.size()), start.c_str(),
                          static_cast<int>(start.size())) == CSTR_EQUAL;
  };
  size_t at = 0;
  // Splits at single spaces. The last word sets at to one past the size, which ends the loop.
  while (at <= all.size()) {
    size_t end = all.find(u' ', at);
    if (end == std::u16string::npos) end = all.size();
    std::u16string word = all.substr(at, end - at);
    // If the words were Env and Envelope, "Env 10" and "Large envelopes" would match, but "Envy"
    // would not.
    if (beginsWith(word, shortText) && (word.size() == shortText.size() || beginsWith(word, longText))) return true;
    at = end + 1;
  }
  return false;
}

// The paper id the sheet's paper list gives the name, else 1.
WORD PaperIdOf(UIDATA* context, LPCWSTR name) {
  const auto* names = static_cast<const PAPERNAME*>(context->paperNames);
  const auto* numbers = static_cast<const WORD*>(context->paperNumbers);
  for (DWORD i = 0; names != nullptr && numbers != nullptr && i < context->paperCount; ++i) {
    WCHAR known[64] = {};
    // A paper name that fills its 64 units may lack a terminator, so it is copied before the
    // comparison.
    CopyStringW(known, names[i], 64);
    if (lstrcmpW(known, name) == 0) return numbers[i];
  }
  // 1 is the Windows number for Letter.
  return 1;
}

}  // namespace

// The buffer must hold 257 characters; the same goes for getBinName.
BOOL getCustomTypeName(UIDATA* context, LPCWSTR keyword, LPWSTR buffer) {
  return GetCustomName(context, IDS_USER_MEDIA_NAME, keyword, buffer);
}
BOOL setCustomTypeName(UIDATA* context, LPCWSTR keyword, LPCWSTR name) {
  return SetCustomName(context, IDS_USER_MEDIA_NAME, keyword, name);
}
BOOL getBinName(UIDATA* context, LPCWSTR keyword, LPWSTR buffer) {
  return GetCustomName(context, IDS_USER_MAILBOX_NAME, keyword, buffer);
}
BOOL setBinName(UIDATA* context, LPCWSTR keyword, LPCWSTR name) {
  return SetCustomName(context, IDS_USER_MAILBOX_NAME, keyword, name);
}

// Adds a user form to the envelope or paper list by cloning a template node and filling it in. A
// missing list or template, or an empty name, means nothing is added.
void AddCustomForm(UINODE* root, LPCWSTR name, LONG width, LONG height, WORD paperId, BOOL envelope) {
  if (root == nullptr || name == nullptr || name[0] == 0) return;
  UINODE* list = NodeFind(root, envelope ? u"\\PrinterSpec\\Paper\\UserEnvelopes" : u"\\PrinterSpec\\Paper\\UserPapers");
  // A name already in the list is skipped, so enumerating again does not create duplicates.
  if (list == nullptr || NodeFind(list, name) != nullptr) return;
  UINODE* templ = NodeFind(root, envelope ? u"\\Templates\\CustomEnv" : u"\\Templates\\CustomPaper");
  UINODE* clone = templ != nullptr ? NodeClone(templ) : nullptr;
  if (clone == nullptr) return;
  NodeSetName(clone, name);
  if (!NodeAppendChild(list, clone)) return;
  LONG units = MasterUnits(root);
  NodeSetStringAt(clone, u"resId", name);
  // Form sizes are in thousandths of a millimeter and an inch has 25400 of them. At 1200 units per
  // inch, a width of 210000 becomes 9921. MulDiv keeps the product in 64 bits and rounds.
  NodeSetLongAt(clone, u"xPhy", MulDiv(width, units, 25400));
  NodeSetLongAt(clone, u"yPhy", MulDiv(height, units, 25400));
  NodeSetShort(clone, static_cast<SHORT>(paperId));
}

BOOL EnumCustomForms(UIDATA* context, UINODE* root) {
  if (context == nullptr) return FALSE;
  DWORD count = 0;
  FORM_INFO_1W* forms = GetDatabaseForms(context->printer, &count);
  if (forms == nullptr) return FALSE;
  for (DWORD i = 0; i < count; ++i) {
    const FORM_INFO_1W& form = forms[i];
    // Built-in and printer forms are skipped; just those defined by a user are candidates.
    if (form.Flags != FORM_USER || form.pName == nullptr) continue;
    // The PPD must accept the form's size as a custom page, so without a PPD no form is added.
    if (context->ppd == nullptr ||
        !PpdSupportCustomPageSize(context->ppd, MicronToPSReal(form.Size.cx), MicronToPSReal(form.Size.cy))) {
      continue;
    }
    AddCustomForm(root, form.pName, form.Size.cx, form.Size.cy, PaperIdOf(context, form.pName),
                  IsEnvelopeName(form.pName));
  }
  // The form names point into this block, so it is released after the loop has finished with them.
  GlobalFree(forms);
  return TRUE;
}

HRESULT do_EnumUserForms(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ENUMERATE) return E_INVALIDARG;
  UINODE* root = NodeRoot(ReqNode(request));
  if (root == nullptr) return 1;
  // The result is ignored: a failure to read the forms leaves the lists unextended, and the
  // request still succeeds.
  EnumCustomForms(ReqContext(request), root);
  return 0;
}

HRESULT do_CustomPaperTypeName(UIREQUEST* request) { return CustomNameRequest(request, IDS_USER_MEDIA_NAME); }
HRESULT do_CustomBinName(UIREQUEST* request) { return CustomNameRequest(request, IDS_USER_MAILBOX_NAME); }

HRESULT do_WebIP(UIREQUEST* request) {
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  UIVALUE* value = NodeValue(node);
  if (ReqDirection(request) == UIREQ_GET) {
    PVOID stored = getUserRegData(context, u"WebIP");
    std::u16string address;
    if (stored != nullptr) {
      const auto* units = static_cast<const WCHAR*>(stored);
      // The stored data need not end in a terminator, so the size of the memory block limits the
      // copy.
      size_t room = GlobalSize(stored) / sizeof(WCHAR);
      for (size_t i = 0; i < room && units[i] != 0; ++i) address.push_back(units[i]);
      // The block belongs to this method once it has been returned, and the address has been
      // copied out by now.
      destroyUserRegData(stored);
    }
    // With nothing stored, the value is set to an empty string instead of being reported as an
    // error.
    return ValueSetString(value, address.c_str());
  }
  if (ReqDirection(request) == UIREQ_SET) {
    std::u16string address;
    if (ValueGetString(value, &address) == 0) {
      setUserRegData(context, u"WebIP", reinterpret_cast<const BYTE*>(address.c_str()),
                     static_cast<DWORD>((address.size() + 1) * sizeof(WCHAR)), REG_SZ);
      // Called once the address has been handed to the per-user store, and skipped when the value
      // yields no string.
      setApply(request, TRUE);
    }
  }
  // The engine takes E_INVALIDARG from a set as well, after the address was
  // stored.
  return E_INVALIDARG;
}
