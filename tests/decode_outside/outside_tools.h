// Helpers for decoding print streams that outside programs (ghostscript,
// netpbm) write: finding and running the programs, a scratch folder, PBM
// bitmaps (P4: a text header, then rows of 1-bit pixels, 1 is black), the
// test pages, and a walk over a whole job that may switch PCL 5 and PCL XL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode_pcl.h"
#include "decode_xl.h"

// True when `program` is an executable file in one of the folders of $PATH.
bool ToolFound(const std::string& program);
// Why a test skips when `program` is missing: its Debian package and how
// the project installs it.
std::string MissingToolMessage(const std::string& program);
// Runs `argv` (argv[0] looked up in $PATH) with no standard input, its
// standard output into `stdoutPath` ("" throws it away) and its errors into
// `stderrPath` (""  likewise). Returns the exit status, or -1 when it could
// not be started or did not exit normally.
int RunTool(const std::vector<std::string>& argv, const std::string& stdoutPath = "",
            const std::string& stderrPath = "");
// A fresh folder under $TMPDIR (or /tmp) for one test program; removed by
// RemoveScratch.
std::string MakeScratch();
void RemoveScratch(const std::string& folder);
Bytes ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// The first `count` lines of a text file, for messages.
std::string FileHead(const std::string& path, int count = 5);

// A 1-bit bitmap: `rowBytes` bytes a row, the most significant bit is the
// leftmost pixel, 1 is black, pad bits after `width` are zero.
struct Bitmap {
  long width = 0;
  long height = 0;
  size_t rowBytes = 0;
  std::vector<Bytes> rows;
};
Bitmap BlankBitmap(long width, long height);
bool BitmapPixel(const Bitmap& b, long x, long y);
// Every image of a raw PBM file (several pages follow one another); stops at
// the first malformed header and says so in `fault`.
std::vector<Bitmap> ParsePbm(const Bytes& file, std::string* fault);
Bytes WritePbm(const Bitmap& b);

// The PostScript test pages: two US Letter pages of rectangles, lines, a
// filled circle and grey fills, without fonts.
std::string TestPagesPostScript();
// The test bitmap: 203 x 150 pixels (a width that is not a whole number of
// bytes): ten blank rows, then rows that all have a mark in their first
// column, with runs, stripes, a disc and a diagonal hatch.
Bitmap TestBitmap();

// What a walk over a whole job found: its PCL 5 and PCL XL parts in order,
// and every fault, unknown command and stray byte as readable text.
struct JobDecoded {
  std::vector<PclDecoded> pcl;
  std::vector<XlDecoded> xl;
  std::vector<std::string> problems;
  size_t end = 0;  // where the walk stopped
};
// Decodes PCL 5 (with PJL and UEL) up to ENTER LANGUAGE=PCLXL, the PCL XL
// session up to its closing ESC, then PCL again, to the end of `stream`.
// Problems: decoder faults, escapes that the PCL 5 command table does not
// know, PCL XL operators and attributes without a name, PJL lines that are
// not a known PJL command, bytes outside commands other than FF, CR and LF.
JobDecoded DecodeJob(const Bytes& stream);
