// The private escapes between the PCL UI DLL and the rendering DLL: their codes
// (PCLESCAPE), the watermark text request that the page-start and page-end
// codes answer (WATERMARKREQ, 36 bytes, little-endian) and the values that
// cross with them. Every code goes through ExtEscape on the printer DC.
#pragma once

#include <cstddef>

#include "win/windows.h"

// The standard escapes the renderer answers, with their Windows codes.
#ifndef QUERYESCSUPPORT
#define QUERYESCSUPPORT 8
#endif
#ifndef SETCOPYCOUNT
#define SETCOPYCOUNT 17
#endif
#ifndef PASSTHROUGH
#define PASSTHROUGH 19
#endif
#ifndef GETTECHNOLOGY
#define GETTECHNOLOGY 20
#endif

// The private codes. The sender asks QUERYESCSUPPORT first (4-byte input with
// the code, of which the renderer tests the low 16 bits), except for 5012 and
// 5013; a result above 0 means done.
enum PCLESCAPE : ULONG {
  PCLESC_WATERMARK_START = 5000,         // out WATERMARKREQ: watermark behind the page
  PCLESC_WATERMARK_START_DRAWN = 5001,   // closes 5000
  PCLESC_WATERMARK_END = 5002,           // out WATERMARKREQ: watermark over the page
  PCLESC_WATERMARK_END_DRAWN = 5003,     // closes 5002
  PCLESC_FORM_WATERMARK_START = 5004,    // out WATERMARKREQ: paper association, behind
  PCLESC_FORM_WATERMARK_START_DRAWN = 5005,
  PCLESC_FORM_WATERMARK_END = 5006,      // out WATERMARKREQ: paper association, over
  PCLESC_FORM_WATERMARK_END_DRAWN = 5007,
  PCLESC_CHECK_RENDERER = 5008,          // out 32-bit interface level (kPclEscInterfaceLevel)
  PCLESC_NOTHING = 5009,                 // answers 1
  PCLESC_QUERY_RECORDING = 5010,         // out 32-bit: 1 when the job is being recorded
  PCLESC_FONT_NAMES = 5011,              // in count x 64-byte face names
  PCLESC_GET_PDEV = 5012,                // out the PDEV, up to 2076 bytes
  PCLESC_DEVMODE = 5013,                 // out the job's PCLDEVMODE, or in a new one (1256 bytes)
  PCLESC_REFUSE_JOB = 5014,              // in 32-bit; its low byte suppresses every later byte
  PCLESC_OPTION_RECORDS = 5015,          // recorded mode only: in the option-record block
  PCLESC_WRITE_OPTION_RECORDS = 5016,    // recorded mode only
  PCLESC_SET_NETCONV = 5017,             // in 32-bit address of the NETCONVREC, or no input
  PCLESC_GET_NETCONV = 5018,             // out the kept 32-bit address
  PCLESC_QUERY_METAFILE_PDL = 5019,      // out 32-bit: 1 for the metafile language
  PCLESC_MANUAL_DUPLEX = 5020,           // in 32-bit mode 0 to 3
  PCLESC_SAVE_DEVMODE = 5021,            // in a DEVMODE that the document events save
  PCLESC_INSTRUCTION_PAGE_END = 0x7FFFFFF6,    // recorded mode only
  PCLESC_INSTRUCTION_BITMAP = 0x7FFFFFF7,      // recorded mode only
  PCLESC_INSTRUCTION_PAGE_QUERY = 0x7FFFFFF8,  // recorded mode only
};

// The escapes of the recorder's page set-up services (16376 to 16383), which
// the direct-mode body hands on to the recorder.
inline constexpr ULONG kTemfEscapeFirst = 16376;
inline constexpr ULONG kTemfEscapeLast = 16383;

// The interface level that 5008 answers; the UI DLL needs at least 560.
inline constexpr DWORD kPclEscInterfaceLevel = 566;
inline constexpr DWORD kPclEscMinInterfaceLevel = 560;
// Largest PDEV copy of 5012 and DEVMODE copy of 5013.
inline constexpr DWORD kPclEscPdevSize = 2076;
inline constexpr DWORD kPclEscDevmodeSize = 1256;
// The modes of 5020: off, manual duplex of the first kind, of the second
// kind, and the third kind (bit 5).
inline constexpr DWORD kPclEscManualDuplexModes = 4;

// The watermark text request: what the UI DLL draws with GDI text calls
// between a request and its closing code. An id of 0 means nothing to draw;
// such an answer sets only the id (and the float).
typedef struct _WATERMARKREQ {
  WORD wId;             // 0 watermark id
  WORD wUnused2;        // 2 not set by the renderer
  DWORD dwHalfWidth;    // 4 printable width / 2, device pixels
  DWORD dwHalfHeight;   // 8 printable height / 2
  WORD wResolution;     // 12 dots per inch
  WORD wUnused14;       // 14 not set
  RECTL rclClip;        // 16 0, 0, printable width, printable height
  FLOAT eScale;         // 32 2.56 (0x4023D70A); unused by the drawing side
} WATERMARKREQ, *PWATERMARKREQ;
static_assert(sizeof(WATERMARKREQ) == 36);
static_assert(offsetof(WATERMARKREQ, dwHalfWidth) == 4 && offsetof(WATERMARKREQ, dwHalfHeight) == 8);
static_assert(offsetof(WATERMARKREQ, wResolution) == 12 && offsetof(WATERMARKREQ, rclClip) == 16);
static_assert(offsetof(WATERMARKREQ, eScale) == 32);
// The bits of the float at 32.
inline constexpr DWORD kWatermarkReqScaleBits = 0x4023D70A;
