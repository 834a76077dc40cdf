// The profile requests: the saved profiles (and the two built-in ones) as
// nodes of "\PrivateDevmode\Profiles\Options", saving, loading and deleting
// one through the profile service, and the per-user list of the recently
// used ones ("MRU_PROFILES").
#include <cstdio>
#include <cstring>
#include <string>

#include "byteorder.h"
#include "common/mrulist.h"
#include "pclui/interface/profilerequest.h"
#include "pclui/request/routines2.h"
#include "pclui/request/routines2_util.h"

namespace {

constexpr WCHAR kProfilesPath[] = u"\\PrivateDevmode\\Profiles\\Options";
// Bits of a profile's flags: an administrator's profile, a built-in one.
constexpr DWORD kAdminFlag = 1, kBuiltInFlag = 4;
// Kinds of a saved profile: the administrator's and the user's.
constexpr DWORD kAdminKind = 9, kUserKind = 10;
// Enumeration: the built-in entries and both kinds of saved profiles.
constexpr DWORD kEnumerateAll = 7;
// The profile record the service hands to the enumeration callback: flags
// at 8, identity at 12, the ANSI name pointer at 80.
constexpr size_t kEntryFlags = 8, kEntryId = 12, kEntryName = 80;

// A 36-byte request of the service: the sheet's records, the kind or
// flags, the identity and the narrow name.
void FillRequest(PCLUIDATA* context, BYTE* request, DWORD kind, const BYTE* id, LPCSTR name) {
  std::memset(request, 0, kProfileRequestSize);
  Put16Le(request, kProfileRequestSize);
  std::memcpy(request + kProfileRequestList, &context->optRecs, sizeof context->optRecs);
  Put32Le(request + kProfileRequestKind, kind);
  if (id != nullptr) std::memcpy(request + kProfileRequestId, id, 16);
  Put32Le(request + kProfileRequestValue1, static_cast<DWORD>(reinterpret_cast<uintptr_t>(name)));
}

// The profile node the request's "Profile" attribute names, with what the
// service needs of it.
struct ProfileFacts {
  UINODE* node = nullptr;
  std::string name;
  std::u16string type;
  BYTE id[16] = {};
  LONG flags = 0;
};

bool ReadProfile(UINODE* node, ProfileFacts* facts) {
  if (!NodeGetNodeAt(node, u"Profile", &facts->node) || facts->node == nullptr) return false;
  (void)NodeGetStringAt(facts->node, u"ptype", &facts->type);
  return NodeAnsiAt(facts->node, u"resId", MAX_PATH, &facts->name) &&
         NodeGetBinaryAt(facts->node, u"KVNUUID", facts->id, 16) && NodeGetLongAt(facts->node, u"flags", &facts->flags);
}

// Moves the identity to the front of the user's "MRU_PROFILES" and marks
// the node with its counter.
void UpdateMruList(PCLUIDATA* context, UINODE* profile, const BYTE id[16]) {
  BYTE list[kMruBytes];
  MruListInit(list);
  DWORD size = 0;
  LPBYTE stored = getUserRegData(context, u"MRU_PROFILES", &size);
  if (stored != nullptr && size >= kMruBytes) std::memcpy(list, stored, kMruBytes);
  if (stored != nullptr) GlobalFree(stored);
  DWORD counter = 0;
  if (!MruListPromote(list, id, &counter)) return;
  NodeSetLongAt(profile, u"lastUsed", static_cast<LONG>(counter));
  setUserRegData(context, u"MRU_PROFILES", list, kMruBytes, REG_BINARY);
}

// The child of the profile collection named `name` whose type is `type`.
UINODE* FindProfile(UINODE* collection, const std::u16string& name, LPCWSTR type) {
  UINODELIST* children = NodeChildren(collection);
  UINODE* found = nullptr;
  for (ListFirst(children); found == nullptr && ListIsValid(children); ListNext(children)) {
    UINODE* child = ListCurrent(children);
    std::u16string resId, ptype;
    if (NodeGetStringAt(child, u"resId", &resId) && resId == name && NodeGetStringAt(child, u"ptype", &ptype) &&
        ptype == type)
      found = child;
  }
  ListRelease(children);
  return found;
}

}  // namespace

LONG WINAPI EnumUserProfileCallback(LPVOID collection, LPBYTE profile) {
  if (collection == nullptr || profile == nullptr) return 1;
  const auto* name = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(Get32Le(profile + kEntryName)));
  const DWORD flags = Get32Le(profile + kEntryFlags);
  const DWORD kind = Get32Le(profile + kEntryId);
  LPCWSTR type = kind == 1 ? u"factory" : kind == 2 ? u"installed" : (flags & kAdminFlag) != 0 ? u"admin" : u"user";
  AddProfileFeature(WideFromAnsi(name).c_str(), type, profile + kEntryId, flags, static_cast<UINODE*>(collection));
  return 0;
}

HRESULT do_EnumProfiles(UIREQUEST* request) {
  if (request->direction != UIREQ_ENUMERATE) return E_INVALIDARG;
  PCLUIDATA* context = RequestContext(request);
  UINODE* collection = NodeFind(request->node, kProfilesPath);
  if (context == nullptr || collection == nullptr) return UIREQ_NOT_DONE;
  BYTE profile[kProfileRequestSize];
  FillRequest(context, profile, kEnumerateAll, nullptr, nullptr);
  BYTE callback[12] = {};
  Put16Le(callback, sizeof callback);
  const auto proc = &EnumUserProfileCallback;
  std::memcpy(callback + kProfileCallbackProc, &proc, sizeof proc);
  std::memcpy(callback + kProfileCallbackData, &collection, sizeof collection);
  (void)ProfileRequest(context, kProfileEnumerate, profile, callback);
  DWORD size = 0;
  LPBYTE stored = getUserRegData(context, u"MRU_PROFILES", &size);
  MruMarkLastUsed(collection, stored, size);
  if (stored != nullptr) GlobalFree(stored);
  return UIREQ_DONE;
}

HRESULT do_LoadProfile(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  ProfileFacts facts;
  if (context == nullptr || !ReadProfile(request->node, &facts)) return UIREQ_NOT_DONE;
  DWORD type = kProfileLoad;
  if ((facts.flags & kBuiltInFlag) != 0) {
    const DWORD kind = Get32Le(facts.id);
    if ((kind & 1) != 0) type = kProfileFactoryDefaults;
    else if ((kind & 2) != 0) type = kProfileInstalledDefaults;
    else return UIREQ_NOT_DONE;
  }
  BYTE profile[kProfileRequestSize];
  FillRequest(context, profile, static_cast<DWORD>(facts.flags), facts.id, facts.name.c_str());
  if (ProfileRequest(context, type, profile, nullptr) != 0) return UIREQ_NOT_DONE;
  UINODE* root = NodeRoot(request->node);
  NodeNotify(root, UINOTIFY_CHANGED);
  UpdateMruList(context, facts.node, facts.id);
  setApply(request);
  return UIREQ_DONE;
}

HRESULT do_SaveProfile(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  std::string name;
  UINODE* collection = NodeFind(request->node, kProfilesPath);
  if (context == nullptr || collection == nullptr || !NodeAnsiAt(request->node, u"Description", MAX_PATH, &name) ||
      !TidyUserName(&name))
    return UIREQ_NOT_DONE;
  const bool admin = context->administrator != 0 && context->printerDataReadOnly == 0;
  BYTE profile[kProfileRequestSize];
  FillRequest(context, profile, admin ? kAdminKind : kUserKind, nullptr, name.c_str());
  if (ProfileRequest(context, kProfileSave, profile, nullptr) != 0) return UIREQ_NOT_DONE;
  const DWORD flags = Get32Le(profile + kProfileRequestKind);
  const std::u16string wide = WideFromAnsi(name.c_str());
  AddProfileFeature(wide.c_str(), (flags & kAdminFlag) != 0 ? u"admin" : u"user", profile + kProfileRequestId, flags,
                    collection);
  UINODE* saved = FindProfile(collection, wide, admin ? u"admin" : u"user");
  if (saved != nullptr) UpdateMruList(context, saved, profile + kProfileRequestId);
  return UIREQ_DONE;
}

HRESULT do_DeleteProfile(UIREQUEST* request) {
  if (request->direction != UIREQ_ACTION) return UIREQ_NOT_DONE;
  PCLUIDATA* context = RequestContext(request);
  ProfileFacts facts;
  if (context == nullptr || !ReadProfile(request->node, &facts)) return UIREQ_NOT_DONE;
  BYTE profile[kProfileRequestSize];
  FillRequest(context, profile, static_cast<DWORD>(facts.flags), facts.id, facts.name.c_str());
  if (ProfileRequest(context, kProfileDelete, profile, nullptr) != 0) return UIREQ_NOT_DONE;
  RemoveChildNamed(NodeFind(request->node, kProfilesPath), NodeName(facts.node));
  return UIREQ_DONE;
}
