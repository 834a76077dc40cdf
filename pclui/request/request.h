// The PCL printer interface's side of the common UI engine's request-code
// interface: RequestHandler, the request's context and option records, the
// settings-changed notice, the option-node routines and the generic
// accessors through which most settings travel between the engine's tree
// and the option records of the sheet context. The typed values and node
// helpers shared with the PostScript driver are in common/uinode.h.
#pragma once

#include <cstddef>

#include "common/uinode.h"
#include "pclui/interface/pcluidata.h"
#include "uiengine.h"
#include "win/windows.h"

// The engine record of one sheet (12 bytes on the 32-bit build), from
// LoadCommonUI to UnloadCommonUI.
typedef struct _PCLCOMMONUI {
  HMODULE module;  // 0 the engine DLL
  DEVIC* devic;    // 4 the engine's object
  DWORD flags;     // 8 kCommonUiHandlerSet
} PCLCOMMONUI;
static_assert(sizeof(void*) != 4 || sizeof(PCLCOMMONUI) == 12);
// Set once RequestHandler and the context were handed to the engine.
inline constexpr DWORD kCommonUiHandlerSet = 1;

// The file name of the engine DLL, looked up in this DLL's directory.
inline constexpr char16_t kCommonUiDllName[] = u"VJKEW2UI.DLL";

// The only function the engine calls: answers the request (0 done, 1 not
// done, E_INVALIDARG for a direction the request does not serve, or the
// result of the tree operation it ended with). A record without a valid
// context or without a node, and a code that no row names, answer 1.
HRESULT RequestHandler(UIREQUEST* request);

// The sheet context of the request; null when the record carries none or
// its self pointers do not point at it.
PCLUIDATA* RequestContext(const UIREQUEST* request);
// The current option record of type `type` (1-124) of the request's
// context; null when the model has no record of that type.
LPBYTE RequestOptRec(const UIREQUEST* request, WORD type);
// The 16-bit field at byte `offset` of the current record of `type`; null
// when the model has no such record.
WORD* RequestOptField(const UIREQUEST* request, WORD type, size_t offset);
// The value (byte 6) of the current record of `type`; null without one.
WORD* RequestOptValue(const UIREQUEST* request, WORD type);

// The printer driver's data file (DRIVER_INFO_2 pDataFile) into `buffer`
// (at least MAX_PATH characters): 1 with the path, 0 with an empty buffer
// when it could not be read.
WORD GetDataFileName(PCLUIDATA* context, LPWSTR buffer);

// After a value was stored: writes whether the settings now differ from the
// applied ones into "\DeviceContext\SettingsChanged" and the context's
// engine flag (+1524). The write's result, or 1 when the node is absent.
HRESULT setApply(UIREQUEST* request);

// Option-node routines, relative to the setting's node. 0 when done, 1 when
// the option cannot be found, else the failed tree operation's result.
// The option to select when none matches: the node that the string of
// "Options\Default" names (as a path), else the first child of "Options";
// null when neither exists.
UINODE* getOptionListDefault(UINODE* node);
// Selects the child of ".\Options" whose value is `value` (16-bit), else
// the default option.
HRESULT selectOptionByValue(UINODE* node, SHORT value);
// Selects the child of ".\Options" whose attribute `attribute` has the
// value `value`, else the default option.
HRESULT selectOptionByAttribute(UINODE* node, LPCWSTR attribute, SHORT value);
// The 16-bit value of the option node's "pclid" child.
HRESULT getPclId(UINODE* option, SHORT* value);
// setOption (select ".\Options\<name>") is in common/uinode.h.

// Bounded conversions between the engine's wide strings and the ANSI fields
// of the records: at most `bytes` - 1 bytes (`units` - 1 characters) and a
// terminator; a null text gives an empty one. The length written.
DWORD UiWideToAnsiBounded(LPCWSTR text, LPSTR buffer, DWORD bytes);
DWORD UiAnsiToWideBounded(LPCSTR text, LPWSTR buffer, DWORD units);

// The generic accessors over one 16-bit field of an option record (a null
// field: the model has no such record, and the request answers 1). Get
// (direction 0) writes the field into the node, set (1) stores the node's
// value in the field and ends with setApply; any other direction answers
// E_INVALIDARG.
// The 16-bit value.
HRESULT doShort(UIREQUEST* request, WORD* field);
// A boolean: nonzero field; set stores 1 or 0.
HRESULT doBool(UIREQUEST* request, WORD* field);
// The option whose value is the field; set stores the selected option's
// 16-bit value.
HRESULT doShortOptVal(UIREQUEST* request, WORD* field);
// The option whose "pclid" is the field; set stores the selected option's
// "pclid".
HRESULT doOptFeat(UIREQUEST* request, WORD* field);
// The 32-bit value (the field sign-extended); set stores the low 16 bits.
HRESULT do_InstalledMemory(UIREQUEST* request, WORD* field);
// One bit of the first character-set mask (the record of type 59).
HRESULT doCharSetBit(UIREQUEST* request, DWORD bit);
