// The recorder's document, page and escape side: the steps that open and
// close a page's records (shared by the page hooks and the page-starting
// escapes), the common start of every drawing body, the escapes it answers,
// and the page-end deletions of the drawing side's object caches.
#pragma once

#include "pclrender/ddi/pdev/bodies.h"
#include "pclrender/record/temfstream.h"

// The job output state's page-open bit.
inline constexpr SHORT kTemfPageOpen = 0x0002;

// Starts the page with TemfStartPage when no page is open and the deferred
// page start (fDeferredPageStart, set by an answered watermark request) is
// set. Every drawing body and record writer calls it first. FALSE only when
// that page start failed.
BOOL TemfEnsurePage(PDEV* pdev);

// Starts the records of page p = the page counter: the entry's stream offset
// when it has none, TEMFR_PAGESETUP (not counted), the nine state records
// (counted) with the values last recorded set to match, the next object
// handle 1 when it was 0, and (other than the metafile language) the object
// handle caches emptied. FALSE when output has ended.
BOOL TemfWritePageSettings(PDEV* pdev);
// Fills the current page's entry from the page flags and counters and, when
// a page is open, counts and writes TEMFR_ENDPAGE with those columns.
BOOL TemfEndPageEntry(PDEV* pdev);
// Ends the current page's objects (metafile language: the cache deletions;
// other languages: the last pen forgotten), then TemfEndPageEntry.
BOOL TemfClosePage(PDEV* pdev);

// 1 for the escapes answered in recorded and direct mode: QUERYESCSUPPORT,
// SETCOPYCOUNT, PASSTHROUGH, GETTECHNOLOGY, 5000 to 5014 and 5017 to 5021;
// with the metafile language (PDL 4) also 16377, 16379 and 16380, with
// every other language 16376, 16378 and 16381 to 16383. 0 for any other code.
BOOL IsEscapeSupported(const PDEV* pdev, ULONG code);

// The page set-up services of escapes 16376 to 16383, over the caller's
// bytes (checked for size before anything is read): the page format of a
// PCLDEVMODE (first or last), the comparison, copy and merge of DEVMODEs and
// page set-up records, the normalised set-up. Results as the escape answers
// them (1 done, -1 or 0 for a refused call).
ULONG GetPageFormatInfo(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut);
ULONG GetLastPageFormatInfo(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut);
ULONG NormalizePageSetup(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut);
ULONG ComparePageSetups(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut);
ULONG MergePageSetups(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut);
ULONG CopyDevmode(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut);
ULONG CompareDevmodes(ULONG cjIn, const BYTE* pvIn, ULONG cjOut, BYTE* pvOut);

// The drawing side's page-end deletions (metafile language): each writes
// EMR_DELETEOBJECT for every entry of its cache, empties it and sets its
// count to 0; DeletePenHandles also forgets the last pen.
void DeleteGlyphFonts(PDEV* pdev);
void DeleteBrushHandles(PDEV* pdev);
void DeletePenHandles(PDEV* pdev);
