// A stand-in dialog DLL whose account prompt is always refused, as a person
// who closes the prompt with Cancel: the document events must then suppress
// the job's output. The property-sheet context the events build for the
// prompt asks the dialog DLL for its tray names: any id does here.
#include "win/windows.h"

TVR_EXPORT DWORD WINAPI fnGetAcctTrack(HWND, DWORD, DWORD, void*) { return 0; }

TVR_EXPORT WORD WINAPI GetTrayID(WORD index) { return index; }
