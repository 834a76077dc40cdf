// The request's direction, node and sheet context.
#include "psui/request/routines2_nodes.h"

// Null-tolerant readers: a null request gives a direction with all bits set, and null for node and
// context.
DWORD ReqDirection(const UIREQUEST* request) { return request != nullptr ? request->direction : ~0u; }
UINODE* ReqNode(const UIREQUEST* request) { return request != nullptr ? request->node : nullptr; }
UIDATA* ReqContext(const UIREQUEST* request) { return request != nullptr ? request->context : nullptr; }
