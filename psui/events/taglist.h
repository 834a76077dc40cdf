// The toolkit's request and answer lists, TagList: records of a 16-bit id, a
// 16-bit record length (head, value and one spare zero byte) and the value,
// ended by a record of id 0 holding one zero byte, in one movable GlobalAlloc
// block that grows in steps of 256 bytes.
#pragma once

#include "win/windows.h"

// Value kinds of a record.
enum : WORD {
  TAG_BYTE = 1,
  TAG_WORD = 2,
  TAG_DWORD = 3,
  TAG_LONG = 4,
  TAG_STRING = 5,
};

// The builder: the block, its capacity and the bytes in use.
struct TAGLIST {
  HGLOBAL handle;
  WORD capacity;
  WORD used;
};

inline constexpr WORD kTagListStep = 256;
// A record of this length or more cannot be written: the list's lengths are
// 16 bits, and a list that would pass 65535 bytes is refused, never wrapped.
inline constexpr DWORD kTagListMost = 0xFFFF;

// Makes room for `bytes` more bytes: allocates the first 256 zeroed bytes, or
// grows the block by steps of 256 until they fit. FALSE when memory is short
// or the list would pass kTagListMost bytes (the list is then unchanged).
BOOL AllocTagListSpace(TAGLIST* list, DWORD bytes);
// Appends one record of `kind` holding `value` (the number itself for kinds
// 1 to 4, an ANSI string for kind 5). FALSE for an unknown kind, a null
// string, or no room.
BOOL AddTagToTagList(TAGLIST* list, WORD id, WORD kind, const void* value);
// Appends the end record (id 0, one zero byte).
BOOL EndTagList(TAGLIST* list);
// Frees the block; the builder is empty again.
void FreeTagList(TAGLIST* list);

// An overlay entry of a received list: the ANSI name and the next entry.
struct OVERLAYENTRY {
  char name[64];
  OVERLAYENTRY* next;
};
static_assert(sizeof(OVERLAYENTRY) == 68);

// The feedback record filled from the toolkit's answer (1048 bytes).
struct TOOLKITFEEDBACK {
  WORD command;
  char printerName[260];
  char port[260];
  WORD value11;
  WORD value12;
  WORD value13;
  char text16[258];
  char text17[258];
  OVERLAYENTRY* overlays;
};
static_assert(sizeof(TOOLKITFEEDBACK) == 1048);

// Walks a received list of at most `size` bytes up to its id-0 record,
// filling `record` (ids 1, 4, 6, 9, 11, 12, 13, 16, 17; each overlay name of
// id 9 appended to record->overlays on `heap`; other ids skipped). A record
// whose length is shorter than its head or passes `size` ends the walk;
// strings are cut to their fields. 1 when the list was walked, 0 for a null
// list or when an overlay entry cannot be had.
BOOL ParseTheTags(HANDLE heap, const BYTE* list, DWORD size, TOOLKITFEEDBACK* record);
// Appends a zeroed entry to the list at *head on `heap`; the new entry or null.
OVERLAYENTRY* AllocOverlayStruct(HANDLE heap, OVERLAYENTRY** head);
// Frees every entry of a list.
void FreeOverlayList(HANDLE heap, OVERLAYENTRY* list);
