// The profile nodes of the engine's tree and the most-recently-used list of
// saved profiles that both drivers keep per user ("MRU_PROFILES", 128
// bytes): 32-bit version 1, 32-bit entry size 20, then six entries of a
// 16-byte profile identity and a 32-bit use counter, entry 0 the most
// recent. The identities' nodes carry the counters as "lastUsed".
#pragma once

#include "uiengine.h"
#include "win/windows.h"

inline constexpr DWORD kMruBytes = 128;
inline constexpr DWORD kMruEntries = 6;
inline constexpr DWORD kMruEntryBytes = 20;
inline constexpr DWORD kMruFirstEntry = 8;

// A new list of 128 bytes: the head set, every entry zero.
void MruListInit(BYTE* list);
// Moves `identity` to entry 0 with the counter of entry 0 plus 1 (into
// *counter): an older entry of the same identity is removed, the others
// move down one place and the sixth drops off. FALSE, the list unchanged,
// when the identity is entry 0 already.
BOOL MruListPromote(BYTE* list, const BYTE identity[16], DWORD* counter);
// Sets "lastUsed" of every child of `collection` whose 16-byte "KVNUUID"
// is an entry of the `size` bytes of `list` (fewer than 128: no entries) to
// that entry's counter.
void MruMarkLastUsed(UINODE* collection, const BYTE* list, DWORD size);

// A profile node "profile<n>" (n from "\PrivateDevmode\Profiles\NextId",
// which goes up by one; a counter of 0 or none adds nothing) cloned from
// "\Templates\Profile" and appended to `collection` (notices 5 and 6), with
// "resId", "ptype", "KVNUUID" (16 bytes), "flags" and "lastUsed" 0; nothing
// without a name, type, identity or collection.
void AddProfileFeature(LPCWSTR name, LPCWSTR type, const BYTE identity[16], DWORD flags, UINODE* collection);
