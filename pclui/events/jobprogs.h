// The job-time steps of the document events: the network conversion of a
// recorded job (set up at STARTDOC, the application's output name given back
// at STARTDOCPOST, run at ENDDOCPOST) and the manual-duplex instructions
// after a converted job.
#pragma once

#include "win/docevent.h"
#include "win/windows.h"

// STARTDOC: when the DC records the job, points the application's DOCINFOW
// (`*docInfo`) at a temporary file and keeps the conversion's record for the
// DC. Silent on every failure.
void SetUpNetworkConversion(HANDLE printer, HDC dc, DOCINFOW** docInfo);
// STARTDOCPOST: gives the application's DOCINFOW its own output name back.
void RestoreDocumentOutput(HANDLE printer, HDC dc);
// ENDDOCPOST: hands the recorded job to the conversion component and frees
// the record. Answers 1.
int RunNetworkConversion(HANDLE printer, HDC dc);
// ENDDOCPOST: shows (or starts) the manual-duplex instructions after a
// converted manual-duplex job. Answers 1.
int ShowManualDuplexInstructions(HANDLE printer, HDC dc);
