// The profile requests: the list of profiles with their last use, and saving,
// loading and deleting a profile through the profile utility.
#include <cstring>

#include "byteorder.h"
#include "psui/request/profile_util.h"
#include "psui/request/routines2.h"

namespace {

// Saving, the search by name and deleting all go through this path, so they work on the same list
// wherever the request's node lies.
constexpr char16_t kOptionsPath[] = u"\\PrivateDevmode\\Profiles\\Options";

// What a profile node holds.
struct ProfileFacts {
  // Read from the node's resId; do_SaveProfile compares it with the Description the user's request
  // carries.
  std::u16string name;
  std::u16string kind;
  BYTE id[16] = {};
  LONG flags = 0;
};

// The node's "resId", "KVNUUID" and "flags", and with `withKind` its
// "ptype"; false when one is missing.
bool ReadFacts(UINODE* node, bool withKind, ProfileFacts* facts) {
  // Reading stops at the first missing entry, so after a false answer some fields may already be
  // filled and must not be used.
  if (node == nullptr || !NodeGetStringAt(node, u"resId", &facts->name) ||
      !NodeGetBinaryAt(node, u"KVNUUID", facts->id, 16) || !NodeGetLongAt(node, u"flags", &facts->flags)) {
    return false;
  }
  return !withKind || NodeGetStringAt(node, u"ptype", &facts->kind);
}

// The first child of the profiles' options of that name and kind; null when
// none. `facts` receives what it holds.
UINODE* FindProfileOption(UINODE* node, const std::u16string& name, const std::u16string& kind, ProfileFacts* facts) {
  UINODE* options = NodeFind(node, kOptionsPath);
  UINODELIST* children = options != nullptr ? NodeChildren(options) : nullptr;
  if (children == nullptr) return nullptr;
  UINODE* found = nullptr;
  for (ListFirst(children); found == nullptr && ListIsValid(children); ListNext(children)) {
    UINODE* child = ListCurrent(children);
    // A fresh record for each child keeps the entries of a child that does not match out of the
    // caller's `facts`, which is written only on a match.
    ProfileFacts read;
    if (ReadFacts(child, true, &read) && read.name == name && read.kind == kind) {
      found = child;
      *facts = read;
    }
  }
  ListRelease(children);
  return found;
}

}  // namespace

HRESULT do_EnumProfiles(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ENUMERATE) return 1;
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  // The nodes have to exist before MruMarkLastUsed can mark them, so the list is built first.
  // Without a stored history the list stays unmarked, and the request still succeeds.
  enumProfiles(context, node);
  PVOID stored = getUserRegData(context, u"MRU_PROFILES");
  if (stored == nullptr) return 0;
  MruMarkLastUsed(node, static_cast<const BYTE*>(stored), static_cast<DWORD>(GlobalSize(stored)));
  destroyUserRegData(stored);
  return 0;
}

HRESULT do_SaveProfile(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ACTION) return 1;
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  std::u16string name;
  if (!NodeGetStringAt(node, u"Description", &name)) return 1;
  BOOL admin = Is_PowerOrAdmin(context);
  // The kind is part of the search, so an administrator's save does not replace a user profile of
  // the same name; the two can stand side by side.
  std::u16string kind = admin ? u"admin" : u"user";
  HRESULT answer = 1;
  ProfileFacts facts;
  // An existing profile is changed under its own identifier and flags and needs no free place. If
  // that change fails, no new profile is added instead.
  if (FindProfileOption(node, name, kind, &facts) != nullptr) {
    if (ChangeProfile(context, name.c_str(), facts.id, static_cast<DWORD>(facts.flags))) answer = 0;
  } else if (canAddProfile(context, admin)) {
    answer = SaveProfile(context, name.c_str(), NodeFind(node, kOptionsPath)) ? 0 : 1;
  }
  if (answer != 0) return answer;
  // Searched again because a new profile has its identifier only now, in the node that SaveProfile
  // added. If it is not found, the save still counts as done and only the history is skipped.
  UINODE* saved = FindProfileOption(node, name, kind, &facts);
  if (saved != nullptr) UpdateMruList(context, saved, facts.id);
  return answer;
}

HRESULT do_LoadProfile(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ACTION) return 1;
  UINODE* node = ReqNode(request);
  UIDATA* context = ReqContext(request);
  UINODE* profile = nullptr;
  ProfileFacts facts;
  // The kind is required here because LoadProfile chooses its source by it.
  if (!NodeGetNodeAt(node, u"Profile", &profile) || !ReadFacts(profile, true, &facts)) return 1;
  if (!LoadProfile(context, facts.name.c_str(), facts.kind.c_str(), facts.id, static_cast<DWORD>(facts.flags))) {
    return 1;
  }
  // Has to follow the load, which has just replaced settings, and comes before the root is
  // notified.
  ValidateFeatures(request);
  HRESULT answer = 1;
  UINODE* root = NodeRoot(node);
  if (root != nullptr) {
    NodeNotify(root, 7);
    answer = 0;
  }
  UpdateMruList(context, profile, facts.id);
  return answer;
}

HRESULT do_DeleteProfile(UIREQUEST* request) {
  if (ReqDirection(request) != UIREQ_ACTION) return 1;
  UINODE* node = ReqNode(request);
  UINODE* profile = nullptr;
  ProfileFacts facts;
  if (!NodeGetNodeAt(node, u"Profile", &profile) || !ReadFacts(profile, false, &facts)) return 1;
  // The utility deletes first. If it refuses, the node stays, so the tree goes on showing a
  // profile that still exists.
  if (!DeleteProfile(ReqContext(request), facts.name.c_str(), facts.id, static_cast<DWORD>(facts.flags))) return 1;
  std::u16string profileName = NodeName(profile);
  UINODE* options = NodeFind(node, kOptionsPath);
  UINODELIST* children = options != nullptr ? NodeChildren(options) : nullptr;
  if (children == nullptr) return 1;
  HRESULT answer = 1;
  for (ListFirst(children); ListIsValid(children); ListNext(children)) {
    if (NodeName(ListCurrent(children)) != profileName) continue;
    // The loop is left right after the removal, so the list's position is not used again once its
    // current entry is gone.
    ListRemoveCurrent(children);
    answer = 0;
    break;
  }
  ListRelease(children);
  return answer;
}
