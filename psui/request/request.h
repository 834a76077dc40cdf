// The request-code interface between the driver and the common UI engine
// (whose objects and request record are in uiengine.h): RequestHandler, the
// routine and accessor forms of the request table, and the node helpers and
// generic routines that most settings travel through.
#pragma once

#include "common/uinode.h"
#include "psui/core/uidata.h"
#include "uiengine.h"
#include "win/windows.h"

// The only function the engine calls: answers the request (0 done, 1 not
// done, E_INVALIDARG for a direction the request does not serve, or an
// engine error passed back). A record whose context is not a valid sheet
// context registered by itself, or whose node is null, answers 1.
HRESULT RequestHandler(UIREQUEST* request);

// The routines the request table names: the request only, or the request and
// a side (0 document, 1 printer).
typedef HRESULT (*UIREQUESTROUTINE)(UIREQUEST* request);
typedef HRESULT (*UISIDEROUTINE)(UIREQUEST* request, DWORD side);

// Accessor forms: boolean and number getters return the value (16-bit values
// in the low half), setters return nonzero when they took the value; name
// getters fill a caller buffer and return nonzero, name setters return
// nonzero when they knew the name.
typedef LONG (*UINUMBERGETTER)(UIDATA* context);
typedef LONG (*UINUMBERSETTER)(UIDATA* context, LONG value);
typedef LONG (*UISTRINGGETTER)(UIDATA* context, LPWSTR buffer);
typedef LONG (*UISTRINGSETTER)(UIDATA* context, LPCWSTR text);

// Buffer of doString's getters, in characters.
inline constexpr DWORD UIREQ_STRING_UNITS = 256;

// Writes `flag` into "\DeviceContext\SettingsChanged" (the engine's answer,
// or 1 when the node is absent) and the context's apply-enabled flag.
HRESULT setApply(UIREQUEST* request, DWORD flag);
// The option that "Default" names, else the first child of "Options"; null
// when there is none.
UINODE* getOptionListDefault(UINODE* node);

// The generic routines over an accessor pair (a null setter: read-only).
HRESULT doBool(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter);
HRESULT doShort(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter);
HRESULT doString(UIREQUEST* request, UISTRINGGETTER getter, UISTRINGSETTER setter);
HRESULT doShortOptVal(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter);
HRESULT doOption_psId(UIREQUEST* request, UINUMBERGETTER getter, UINUMBERSETTER setter);

#include "psui/request/accessors.h"
#include "psui/request/routines1.h"
