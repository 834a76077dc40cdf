// The job's PJL framing: the job header sent once at the first page start
// (UEL, comments, the PJL settings of the job's options, job information and
// print-and-hold lines, then the entry into PCL 5 or PCL XL) and the trailer.
#pragma once

#include "pclrender/ddi/pdev/pdev.h"
#include "pclrender/device/outbuf.h"

// Bit of the change-bit byte (bChange) set once the job header is written;
// PclResetPDEV carries it into the new PDEV, so the header goes out once.
inline constexpr BYTE kChangeJobHeaderSent = 0x01;
// Bits of the job-header switches (jobHeaderSwitches).
inline constexpr WORD kJobNoPjl = 0x0002;        // the 8-byte prologue instead of PJL
inline constexpr WORD kJobNoUelSettings = 0x0040;  // no UEL, comments or settings

// Points `out` at the PDEV's output buffers, fills, text switch, output state
// and recorded byte total, writing to the spooler through the PDEV's printer.
void BindPdevOutput(PDEV* pdev, PCLOUT* out);

// Writes the job header through `out` when the header-sent bit is clear, and
// sets it; later calls write nothing. `pdev` must be a filled PDEV whose
// pDevmode may be null (no job information then). Ends with FlushSpoolBuffer.
void WritePjlJobHeader(PDEV* pdev, PCLOUT* out);

// The last output of a job: the UEL; "@PJL TPORTROTATE" and a second UEL when
// jobCaps bit 1 is set; then FlushSpoolBuffer. Written in every job. The first
// form writes through BindPdevOutput.
void WriteJobTrailer(PDEV* pdev);
void WriteJobTrailerTo(const PDEV* pdev, PCLOUT* out);

// Converts the NUL-terminated ANSI `text` (a buffer of `size` bytes, size >= 1)
// in place for a quoted PJL value: to UTF-8 on systems whose ANSI code page is
// 932, 936, 949 or 950, ISO 8859-2 for 1250, ISO 8859-5 for 1251, else code
// page 850; every byte below 0x20 but TAB and every double quote becomes '*'.
// The result is cut to size - 1 bytes (never inside a UTF-8 character). When
// a conversion fails the text stays as it was, but is still made safe.
void ConvertPjlString(LPSTR text, DWORD size);
