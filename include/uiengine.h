// The objects of the common UI engine as its drivers call them, by their
// positions in each object's operation table, with the typed values passed
// to them and the request record the engine hands to a driver's callback.
// The engine implements these classes; the drivers only call them.
#pragma once

#include "win/compstui.h"
#include "win/windows.h"

// The sheet context the PostScript driver registers with the engine; the
// engine passes it back in every request without looking into it.
struct UIDATA;

// Directions of a request.
inline constexpr DWORD UIREQ_GET = 0;        // the driver writes its value into the node
inline constexpr DWORD UIREQ_SET = 1;        // the driver reads the node and stores the value
inline constexpr DWORD UIREQ_ACTION = 2;     // a command whose arguments are values of the node
inline constexpr DWORD UIREQ_ENUMERATE = 3;  // the driver adds child nodes to the tree

// Answers besides E_INVALIDARG and an engine error passed back.
inline constexpr HRESULT UIREQ_DONE = 0;
inline constexpr HRESULT UIREQ_NOT_DONE = 1;

// Type codes of a UITYPEDVALUE.
inline constexpr DWORD UITV_COLOR = 1;   // unsigned 32-bit, a COLORREF
inline constexpr DWORD UITV_LONG = 2;    // signed 32-bit
inline constexpr DWORD UITV_SHORT = 3;   // signed 16-bit in the low half of the value word
inline constexpr DWORD UITV_STRING = 6;  // pointer to a wide string
inline constexpr DWORD UITV_BLOCK = 7;   // pointer to a binary block, with its length
inline constexpr DWORD UITV_NODE = 8;    // reference to a node

// Events of UINODE::Notify.
inline constexpr LONG UINOTIFY_APPENDED = 5;  // sent first for a node just appended to a list
inline constexpr LONG UINOTIFY_ADDED = 6;     // sent second for it
inline constexpr LONG UINOTIFY_CHANGED = 7;   // a value or the children changed behind the engine

class UINODE;

// The typed value that the node operations read and write. A boolean read
// with GetValueAt is the low byte of the value word.
struct UITYPEDVALUE {
  DWORD type;   // UITV_*
  union {
    DWORD word;
    LPCWSTR string;
    const void* block;
    UINODE* node;
  } value;
  DWORD length;  // UITV_BLOCK only
};
static_assert(sizeof(void*) != 4 || sizeof(UITYPEDVALUE) == 12);

// The typed access to a node's value. Reads answer 0 on success and a
// nonzero engine error otherwise; writes answer the engine's result.
class UIVALUE {
 public:
  virtual void Slot0() = 0;
  virtual void Slot1() = 0;
  virtual void Slot2() = 0;
  // 1 before the driver writes a value it assigns itself, 0 afterwards.
  virtual HRESULT SetAssigning(BYTE flag) = 0;
  virtual void Slot4() = 0;
  virtual void Slot5() = 0;
  virtual void Slot6() = 0;
  virtual void Slot7() = 0;
  virtual void Slot8() = 0;
  // The selected option of a selection setting (not to be released).
  virtual HRESULT GetOption(UINODE** option) = 0;
  virtual void Slot10() = 0;
  virtual void Slot11() = 0;
  // The string stays the engine's, valid until the value changes.
  virtual HRESULT GetString(LPCWSTR* text) = 0;
  virtual HRESULT GetBool(BYTE* flag) = 0;
  virtual void Slot14() = 0;
  virtual HRESULT GetShort(SHORT* number) = 0;
  virtual HRESULT GetLong(LONG* number) = 0;
  virtual HRESULT GetColor(DWORD* color) = 0;
  virtual void Slot18() = 0;
  virtual void Slot19() = 0;
  virtual HRESULT SetOption(UINODE* option) = 0;
  virtual void Slot21() = 0;
  virtual HRESULT SetString(LPCWSTR text) = 0;
  virtual HRESULT SetBool(BYTE flag) = 0;
  virtual void Slot24() = 0;
  virtual HRESULT SetShort(SHORT number) = 0;
  virtual HRESULT SetLong(LONG number) = 0;

 protected:
  ~UIVALUE() = default;
};

// A cursor over a node's children; the driver releases every cursor it asks
// for.
class UINODELIST {
 public:
  virtual void Slot0() = 0;
  virtual void Release() = 0;
  // The list takes the node (a clone not yet in any list).
  virtual HRESULT Append(UINODE* node) = 0;
  virtual UINODE* Current() = 0;
  virtual void First() = 0;
  virtual BYTE IsValid() = 0;
  virtual void Slot6() = 0;
  virtual void Next() = 0;
  virtual void Slot8() = 0;
  virtual void Slot9() = 0;
  // Removes the child under the cursor; the cursor then stands on the next.
  virtual void RemoveCurrent() = 0;
  // Nonzero when the list has children.
  virtual DWORD Count() = 0;

 protected:
  ~UINODELIST() = default;
};

// The settings tree as a whole: a batch of changes is bracketed by
// BeginUpdate and EndUpdate, then shown with Refresh.
class UITREE {
 public:
  virtual void Slot0() = 0;
  virtual void Slot1() = 0;
  virtual void Slot2() = 0;
  virtual void Slot3() = 0;
  virtual void Slot4() = 0;
  virtual void Slot5() = 0;
  virtual void Slot6() = 0;
  virtual void Slot7() = 0;
  virtual void Slot8() = 0;
  virtual void Slot9() = 0;
  virtual void Slot10() = 0;
  virtual HRESULT BeginUpdate() = 0;
  virtual HRESULT EndUpdate() = 0;
  virtual void Slot13() = 0;
  virtual HRESULT Refresh() = 0;

 protected:
  ~UITREE() = default;
};

// A node of the engine's settings tree. Paths are names separated by
// backslashes, absolute from the root with a leading backslash, else relative
// ("..", "." allowed). Nodes that Find and its relatives return belong to the
// tree and are not released.
class UINODE {
 public:
  virtual void Slot0() = 0;
  virtual void Slot1() = 0;
  virtual LPCWSTR Name() = 0;
  virtual HRESULT SetName(LPCWSTR name) = 0;
  virtual void Slot4() = 0;
  virtual void Slot5() = 0;
  virtual HRESULT Notify(LONG event, UINODE* node, LONG minusOne) = 0;
  virtual void Slot7() = 0;
  virtual void Slot8() = 0;
  virtual void Slot9() = 0;
  virtual void Slot10() = 0;
  // The child (of the node at `path`, or of this node when path is null)
  // whose attribute `attribute` has the value given.
  virtual UINODE* FindByAttribute(LPCWSTR path, LPCWSTR attribute, const UITYPEDVALUE* value) = 0;
  // The child of the node at `path` whose own value equals the value given.
  virtual UINODE* FindByValue(LPCWSTR path, const UITYPEDVALUE* value) = 0;
  virtual UINODE* Find(LPCWSTR path) = 0;
  // Nonzero when the path resolved and its value was read.
  virtual BYTE GetValueAt(LPCWSTR path, UITYPEDVALUE* value) = 0;
  virtual HRESULT SetValueAt(LPCWSTR path, const UITYPEDVALUE* value) = 0;
  virtual void Slot16() = 0;
  virtual UITREE* Tree() = 0;
  virtual UINODE* Root() = 0;
  virtual UINODELIST* Children() = 0;
  // Nonzero when the node has a value.
  virtual BYTE GetValue(UITYPEDVALUE* value) = 0;
  virtual UIVALUE* Value() = 0;
  virtual HRESULT SetValue(const UITYPEDVALUE* value) = 0;
  virtual void Slot23() = 0;
  // A copy of the node with its children, in no list yet.
  virtual UINODE* Clone() = 0;

 protected:
  ~UINODE() = default;
};

// The request record of one call to RequestHandler.
struct UIREQUEST {
  LONG code;
  DWORD direction;  // UIREQ_*
  UIDATA* context;  // the sheet context registered with the engine
  UINODE* node;     // the node the request is about
};
static_assert(sizeof(void*) != 4 || sizeof(UIREQUEST) == 16);

// The engine's object: the sheets it shows and the callback it calls.
typedef HRESULT (*UIREQUESTCALLBACK)(UIREQUEST* request);
class DEVIC {
 public:
  virtual void Slot0() = 0;
  virtual void Release() = 0;
  virtual void Slot2() = 0;
  virtual void Slot3() = 0;
  // The engine's handling of one compstui call of the sheet; 0 is success.
  virtual LONG DocumentSheets(PROPSHEETUI_INFO* info, LPARAM lParam) = 0;
  virtual LONG DeviceSheets(PROPSHEETUI_INFO* info, LPARAM lParam) = 0;
  // The engine calls `callback` for every request, with `context` in the record.
  virtual LONG SetRequestCallback(UIREQUESTCALLBACK callback, PVOID context) = 0;

 protected:
  ~DEVIC() = default;
};

