// The paper lists of the settings table: the user papers and the printable
// forms of the forms database (the children 0x10000 and 0x20000 of item 9)
// and the custom forms (item 24), with the media keys of the automatic tray
// that custom forms name their paper type by.
#pragma once

#include "pclui/model/dcd/dvcfg.h"

// The DCD media value of media key `key` of the model's automatic tray: the
// media code of the first entry with that key in the media detail record of
// the tray-media entry {DMBIN_AUTO, media index 0}, through the media-code
// pairs. 0 when a table, the entry, the key or the code is missing.
LONG MediaByKey(const PCLDEVMODE* devmode, WORD key);
// The media key of the automatic tray for DCD media value `value`: for each
// media-code pair of that value in order, the first detail entry with the
// pair's code gives *key; 1, or 0 when none does.
BOOL MediaKeyByDcd(const PCLDEVMODE* devmode, LONG value, LPWORD key);

// The writers list what the printer has, one element chunk of the list's
// tag (0x10000 user papers, 0x20000 printable forms, 0x10000 custom forms)
// in the list's outer chunk: 1 written, 0 nothing (the outer chunk
// discarded), -1 stream failure. The readers add, matched by name without
// regard to case, only the elements the printer lacks and never change or
// delete one it has: 1 when a valid element was read (user papers,
// printable forms) or a form was added (custom forms), 0 when none, -1 when
// the stream fails.
short WriteUserPapers(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadUserPapers(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
// Printable forms are added to the machine-wide forms database, so only for
// a user who may administer the print server and through the serialised
// access of the forms database. A user without that right adds none: the
// reader then answers 0 with ERROR_ACCESS_DENIED as the last error, as it
// does when the spooler refuses a form for that reason.
short WriteDatabaseForms(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadDatabaseForms(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);
short WriteCustomForms(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* unused);
short ReadCustomForms(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD tag, const void* unused);

// AddFormW through the serialised spooler access (the machine-wide mutex of
// AddForm at the form's level), with its result and last error.
BOOL TvrAddFormW(HANDLE printer, DWORD level, LPBYTE form);
// 1 when the calling user may change the forms database: the local print
// server opens with SERVER_ACCESS_ADMINISTER.
BOOL IsUserFormsAdmin();
