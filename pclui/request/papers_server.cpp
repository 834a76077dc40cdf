// The print server's forms that fit the model's custom-size limits, as
// nodes of "\PrinterSpec\Paper\ServerPapers" and, for envelopes (a name
// that begins with one of the language DLL's two envelope words),
// "\PrinterSpec\Paper\ServerEnvelopes".
#include <string>
#include <vector>

#include "pclui/model/papers/paperforms.h"
#include "pclui/model/tables/pclutil.h"
#include "pclui/request/routines2.h"
#include "pclui/request/routines2_util.h"

namespace {

constexpr WORD kServerFirstId = 896;
constexpr UINT kEnvelopeWord = 6754, kEnvelopeShortWord = 6755;

// The two envelope words of the language DLL in this DLL's directory; empty
// when it or a string is missing.
std::vector<std::u16string> EnvelopeWords() {
  std::vector<std::u16string> words;
  WCHAR path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(gPclUiModule, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return words;
  std::u16string dll(path, length);
  dll = dll.substr(0, dll.find_last_of(u"\\/") + 1) + u"VJKEW2DL.DLL";
  HMODULE language = LoadLibraryW(dll.c_str());
  if (language == nullptr) return words;
  for (UINT id : {kEnvelopeWord, kEnvelopeShortWord}) {
    WCHAR text[64] = {};
    if (LoadStringW(language, id, text, 64) > 0) words.emplace_back(text);
  }
  FreeLibrary(language);
  return words;
}

// The name begins with the word, followed by a blank or its end.
bool BeginsWithWord(const std::u16string& name, const std::u16string& word) {
  if (word.empty() || name.size() < word.size() || name.compare(0, word.size(), word) != 0) return false;
  return name.size() == word.size() || name[word.size()] == u' ';
}

}  // namespace

void AddServerPaperFeature(UINODE* root, LPCWSTR name, LONG width, LONG height, WORD id, BOOL envelope) {
  AddPaperNode(root, envelope ? u"\\Templates\\CustomEnv" : u"\\Templates\\CustomPaper",
               envelope ? u"\\PrinterSpec\\Paper\\ServerEnvelopes" : u"\\PrinterSpec\\Paper\\ServerPapers", name, width,
               height, id);
}

HRESULT do_EnumServerForms(UIREQUEST* request) {
  if (request->direction != UIREQ_ENUMERATE) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  if (context == nullptr) return UIREQ_NOT_DONE;
  const DWORD limits[4] = {context->customLimits[0], context->customLimits[1], context->customLimits[2],
                           context->customLimits[3]};
  DWORD needed = 0, count = 0;
  EnumFormsW(context->printer, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> bytes(needed);
  if (needed == 0 || !EnumFormsW(context->printer, 1, bytes.data(), needed, &needed, &count) ||
      static_cast<size_t>(count) * sizeof(FORM_INFO_1W) > bytes.size()) {
    return UIREQ_NOT_DONE;
  }
  const std::vector<std::u16string> words = EnvelopeWords();
  const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(bytes.data());
  UINODE* root = NodeRoot(request->node);
  WORD id = kServerFirstId;
  for (DWORD i = 0; i < count; ++i) {
    if (forms[i].pName == nullptr || !IsPrintableFormSize(forms[i].Flags, forms[i].Size, limits)) continue;
    const std::u16string name(forms[i].pName);
    bool envelope = false;
    for (const std::u16string& word : words) envelope = envelope || BeginsWithWord(name, word);
    AddServerPaperFeature(root, name.c_str(), forms[i].Size.cx, forms[i].Size.cy, id++, envelope);
  }
  return UIREQ_NOT_DONE;
}
