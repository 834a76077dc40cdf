// The tray table of a PCLDEVMODE (trayIds, trayMedia, trayMediaAttr): which paper sources are
// installed, the media each tray holds and the media attribute of each tray,
// built from the model's source, tray-media and media detail tables.
#pragma once

#include "win/windows.h"

// Rebuilds trayIds and trayMedia of the PCLDEVMODE from the model's
// paper-source (type 259) and tray-media (type 266) tables and its
// installedSources: every tray first marked not installed (id negated), the
// installed ones made positive again, and each source's first installed
// tray-media entry given a slot. Nothing changes when either table is
// missing or the devmode is too short.
void BuildTrayTable(HMODULE module, DEVMODEW* devmode);

// Sets trayMediaAttr of each slot from the media detail record (type 267)
// of the tray-media entry with the slot's id and media index; slots without
// such a record keep their value.
void FillTrayMediaAttr(HMODULE module, DEVMODEW* devmode);
