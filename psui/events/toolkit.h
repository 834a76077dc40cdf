// The bridge to the toolkit UI DLL: requests packed as a TagList for its
// export VZToolKit, its answers through VZToolKitFeedBack, the one-step
// download of an overlay a job has just written, and the download targets.
#pragma once

#include "psui/core/uidata.h"
#include "psui/events/taglist.h"
#include "win/windows.h"

// Commands of CreateTagList and CallToolKit.
enum : DWORD {
  TOOLKIT_ONESTEP_DOWNLOAD = 1,
  TOOLKIT_DOWNLOAD = 2,
  TOOLKIT_UPDATE_LIST = 3,
};
// Feedback commands of VZToolKitFeedBack.
enum : WORD {
  FEEDBACK_DELETE = 9,
  FEEDBACK_DELETE_ALL = 10,
  FEEDBACK_ADD = 11,
  FEEDBACK_NAME_FREE = 12,
};
// Bits of GetDownloadDevices.
inline constexpr DWORD kDownloadFlash = 0x1;
inline constexpr DWORD kDownloadDisk = 0x100;

// The list for `command` (1, 2 or 3) in a new builder; FALSE (the builder
// empty) on failure or an unknown command. `port` is the printer's port list
// in ANSI.
BOOL CreateTagList(DWORD command, PPDOBJ* ppd, UIDATA* uidata, LPCSTR port, TAGLIST* list);
// Loads the toolkit from the driver directory and calls its VZToolKit with
// the list of `command`; message box 500/510 when it does not load, 500/511
// when it lacks the export. 1 when the call was made.
BOOL CallToolKit(HWND window, DWORD command, PPDOBJ* ppd, UIDATA* uidata, LPCSTR port);
// Commands 2 and 3 for the context of a page, with the printer's port list.
BOOL CallDownloadOverlay(HWND page, UIDATA* uidata);
BOOL CallUpdateList(HWND page, UIDATA* uidata);
// The toolkit's answer: edits the stored overlay list by its command. The
// list is read up to its end record and never past 64 KB, whose 16-bit
// lengths it cannot pass. 1 on success, 0 otherwise.
TVR_EXPORT BOOL WINAPI VZToolKitFeedBack(LPVOID unused, LPBYTE list);
// After a job: sends command 1 for an overlay job and deletes the overlay
// file once the download was made. The result of CallToolKit, 0 for a job
// that writes no overlay, -1 when no context can be built.
TVR_EXPORT int WINAPI OneStepDloadOverlay(LPBYTE devdata);
// 1 when the PPD has an installable group `keyword` whose current option is
// "True" or begins with a number above 0.
BOOL IsOptionInstalled(PPDOBJ* ppd, const PRINTERDATA* properties, LPCSTR keyword);
// kDownloadDisk and kDownloadFlash as the printer reports them, else as the
// installable options "HardDisk" and "Flash" say.
DWORD GetDownloadDevices(PPDOBJ* ppd, UIDATA* uidata, LPCSTR port);
