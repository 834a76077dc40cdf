// Tests of the job header and the trailer: the stream for each language, the
// header switches, the conditional SET lines as a table, print-and-hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "bytes_text.h"
#include "decode_pcl.h"
#include "decode_xl.h"
#include "pclrender/ddi/pdev/pjl.h"
#include "tests/support/pdevrig.h"
#include "tests/support/pdevtest.h"

namespace {

// The first vector is taken by value, so the caller's copy stays as it was and a nested call can
// pass its result straight in. The PCL XL test joins three parts this way.
std::vector<BYTE> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lines every monochrome PCL 5 header of the rig carries before the
// resolution, as text.
constexpr const char* kMonoLines =
    "ESC%-12345X"
    "\"@PJL COMMENT VJKEW2DD Version 1.0.0.0 for Windows 2000\\n\""
    "\"@PJL COMMENT Torvane Test\\n\""
    "\"@PJL SET PAGEPROTECT = OFF\\n\""
    "\"@PJL SET TLINEDETAIL = OFF\\n\""
    "\"@PJL SET TIMAGEBRIGHTNESS = 0\\n\""
    "\"@PJL SET TIMAGECONTRAST = 0\\n\""
    "\"@PJL SET LPARM : PCL TFONTCOMPATIBILITY = PCL5\\n\""
    "\"@PJL SET RESOLUTION = 600\\n\""
    "\"@PJL SET TIMEOUT=0\\n\"";

// A zeroed PDEV of a monochrome 600 dpi PCL 5 job of one copy, one page a
// sheet, on a printer whose driver is "Torvane Test".
struct PjlRig : PdevRig {
  // Sets up a plain job; a test then changes single PDEV fields before it calls Header(), because
  // the header is built from what the PDEV holds at that moment. The cell has the size of the
  // printable area (4800 by 6400), as one page fills the sheet.
  PjlRig() : PdevRig(kPdlPcl5Raster) {
    pdev->wResolution = 600;
    pdev->wCopies = 1;
    pdev->bPagesPerSheet = 1;
    pdev->pfPage.printableWidth = 4800;
    pdev->pfPage.printableLength = 6400;
    pdev->wCellWidth = 4800;
    pdev->wCellHeight = 6400;
    // The count is in bytes: 12 characters plus the terminator make 13 two-byte units, so 26. A
    // longer name needs a larger count, or the terminator is lost.
    std::memcpy(pdev->wszDriver, u"Torvane Test", 26);
  }
  // The job header, then everything it handed to the spooler.
  std::vector<BYTE> Header() {
    // Returns a copy of all the bytes spooled so far, not just those of this call, so calling it
    // twice on one rig shows whether the second call wrote anything.
    WritePjlJobHeader(pdev.get(), &out);
    return spool.bytes;
  }
};

// The PJL lines (without LF) of a stream, in order.
std::vector<std::string> PjlLines(const std::vector<BYTE>& stream) {
  // Escape sequences and other items are dropped, while order and duplicates are kept. Tests rely
  // on both: some search for a run of adjacent lines, others require a line to occur exactly once.
  std::vector<std::string> lines;
  for (const PclItem& item : DecodePcl(stream).items) {
    if (item.kind == PclKind::Pjl) lines.push_back(item.text);
  }
  return lines;
}

class PjlHeaderTest : public PlatTest {};

// Compares the whole stream byte for byte, so an extra line, a missing line or a changed order
// fails here even if the table tests below still pass.
TEST_F(PjlHeaderTest, Pcl5HeaderIsExact) {
  PjlRig rig;
  EXPECT_EQ(rig.Header(), PclBytes(std::string(kMonoLines) + "\"@PJL ENTER LANGUAGE=PCL\\n\" ESCE ESC&u600D ESC*t600R"));
  // Masked, because other bits of bChange may be set as well.
  EXPECT_EQ(rig.pdev->bChange & kChangeJobHeaderSent, kChangeJobHeaderSent);
  EXPECT_EQ(rig.store->cbMain, 0u) << "the header ends with a flush";
}

// The expected stream has three parts: the PJL lines, which are the same as for PCL 5 up to ENTER
// LANGUAGE, then the text stream header, then the binary session operators. The result is also
// decoded again, so that the operators are checked as a parser would see them.
TEST_F(PjlHeaderTest, PclXlHeaderHasStreamHeaderAndSession) {
  PjlRig rig;
  // The rig is constructed for PCL 5, so the language is switched before the header is written.
  rig.pdev->bPdl = kPdlPclXl;
  const std::vector<BYTE> stream = rig.Header();
  const std::vector<BYTE> expected = Concat(
      Concat(PclBytes(std::string(kMonoLines) + "\"@PJL ENTER LANGUAGE=PCLXL\\n\""),
             PclBytes("\") HP-PCL XL;1;1;Comment Torvane Emulation, NT 4.0 Driver\" <NUL> <LF>")),
      XlBytes("uint16_xy(600,600) UnitsPerMeasure ubyte(0) Measure ubyte(3) ErrorReport BeginSession "
              "ubyte(0) SourceType ubyte(1) DataOrg OpenDataSource "
              "ubyte_array(\"Torvane Enhanced XL=1.0\") CommentData Comment"));
  EXPECT_EQ(stream, expected);
  const PclDecoded decoded = DecodePcl(stream);
  // An offset of 0 would hand the PJL text to the XL decoder, so the test stops here instead of
  // reporting misleading faults.
  ASSERT_NE(decoded.xlOffset, 0u);
  const XlDecoded xl = DecodeXl(std::span(stream).subspan(decoded.xlOffset));
  EXPECT_TRUE(xl.faults.empty());
  // BeginSession, OpenDataSource and Comment make three operators. The assertion also guards the
  // index into ops below.
  ASSERT_EQ(xl.ops.size(), 3u);
  EXPECT_EQ(xl.ops[0].op, 0x41);
}

// The two switches are tried alone and together. kJobNoPjl replaces the PJL lines with a short
// prologue, and it leaves out the XL stream header too, so both languages expect the same bytes.
// kJobNoUelSettings alone drops the UEL and the SET lines before RESOLUTION but keeps the rest;
// with both set, just the prologue remains.
TEST_F(PjlHeaderTest, HeaderSwitches) {
  struct Row {
    const char* name;
    WORD jobHeaderSwitches;
    BYTE pdl;
    std::string expected;
  };
  const Row rows[] = {
      {"no PJL: UEL and the prologue only", kJobNoPjl, kPdlPcl5Raster, "ESC%-12345X ESC[K <x03><NUL><NUL>1<x02>"},
      {"no PJL, PCL XL: no stream header", kJobNoPjl, kPdlPclXl, "ESC%-12345X ESC[K <x03><NUL><NUL>1<x02>"},
      {"no PJL and no UEL: the prologue", kJobNoPjl | kJobNoUelSettings, kPdlPcl5Raster,
       "ESC[K <x03><NUL><NUL>1<x02>"},
      {"no UEL or settings: starts with RESOLUTION", kJobNoUelSettings, kPdlPcl5Raster,
       "\"@PJL SET RESOLUTION = 600\\n\" \"@PJL SET TIMEOUT=0\\n\" \"@PJL ENTER LANGUAGE=PCL\\n\" ESCE ESC&u600D "
       "ESC*t600R"},
  };
  for (const Row& row : rows) {
    // A fresh rig for each row: the header goes out once per PDEV, and the spool would still hold
    // the bytes of the previous row.
    PjlRig rig;
    rig.pdev->jobHeaderSwitches = row.jobHeaderSwitches;
    rig.pdev->bPdl = row.pdl;
    EXPECT_EQ(rig.Header(), PclBytes(row.expected)) << row.name;
  }
}

// Header() returns everything spooled so far, so a repeated header would make the second size
// larger. Equal sizes mean the second call added nothing.
TEST_F(PjlHeaderTest, HeaderGoesOutOncePerJob) {
  PjlRig rig;
  const size_t first = rig.Header().size();
  EXPECT_EQ(rig.Header().size(), first);
}

// Each row changes a few fields of a zeroed PDEV, then lists lines that must occur exactly once
// and lines that must not occur. Lines are compared whole, so an absent entry such as "@PJL SET
// RET = " means a line with an empty value, not any line with that beginning.
TEST_F(PjlHeaderTest, ConditionalLines) {
  struct Row {
    const char* name;
    std::function<void(PDEV*)> set;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // Some rows come in pairs that isolate one condition: staple = 2 with capability 0x10 gives no
  // TSTAPLE line until pfPage.flags is 2. Signed settings are kept in a BYTE, so -3 is stored as
  // 0xFD and has to be printed as -3, not 253.
  const Row rows[] = {
      {"mono model", [](PDEV*) {}, {"@PJL SET PAGEPROTECT = OFF"}, {"@PJL SET TCOLORMODEL = RGB", "@PJL SET RET = OFF"}},
      {"protect table of flag bit 8", [](PDEV* p) { p->colorCaps = 0x100, p->pageProtect = 1; },
       {"@PJL SET PAGEPROTECT = ON"}, {}},
      {"RET of a mono model", [](PDEV* p) { p->smoothing = 2; }, {"@PJL SET RET = ON"}, {}},
      {"RET empty entry", [](PDEV* p) { p->smoothing = 0; }, {}, {"@PJL SET RET = "}},
      {"image step", [](PDEV* p) { p->colorCaps = 0x1000, p->imageStep = 1; }, {"@PJL SET TIMAGESTEP = OFF"}, {}},
      {"image enhance", [](PDEV* p) { p->colorCaps = 1, p->resolutionVariant = 1; }, {"@PJL SET TIMAGEENHANCE = ON"}, {}},
      {"enhance type 4", [](PDEV* p) { p->wColourVariant = 7; }, {"@PJL SET TIMAGEENHANCETYPE = 4"}, {}},
      {"colour extensions", [](PDEV* p) { p->colorCaps = 0x40, p->resolutionVariant = 1; },
       {"@PJL SET LPARM : PCL TCOLOREXTENSIONS = ON"}, {}},
      {"density and economy", [](PDEV* p) { p->printDarkness = 3, p->economyMono = 2; },
       {"@PJL SET DENSITY = 3", "@PJL SET ECONOMODE = TONERSAVER"}, {}},
      {"colour economy", [](PDEV* p) { p->colorCaps = 8, p->economyColor = 2, p->printDarkness = 3; },
       {"@PJL SET ECONOMODE = ON", "@PJL SET TCOLORMODEL = RGB"}, {"@PJL SET DENSITY = 3"}},
      {"tray paper types",
       [](PDEV* p) {
         // trayMedia picks the PJL variable and trayMediaAttr the paper name: 0 with 3 gives
         // TTRAY1PAPERTYPE = CARDSTOCK.
         p->trayIds[0] = 1, p->trayMedia[0] = 0, p->trayMediaAttr[0] = 3;
         p->trayIds[1] = 1, p->trayMedia[1] = 6, p->trayMediaAttr[1] = 1;
         // An id of 0 makes the slot count as absent. Its other two values are valid ones, so
         // TTRAY2PAPERTYPE = NORMAL would appear if the id were not looked at.
         p->trayIds[2] = 0, p->trayMedia[2] = 1, p->trayMediaAttr[2] = 1;
         // The id is 2 but the variable is TFEEDER2 because of media code 4; attribute 5 gives
         // LABELS.
         p->trayIds[3] = 2, p->trayMedia[3] = 4, p->trayMediaAttr[3] = 5;
       },
       {"@PJL SET TTRAY1PAPERTYPE = CARDSTOCK", "@PJL SET TFEEDER2PAPERTYPE = LABELS"},
       {"@PJL SET TTRAY2PAPERTYPE = NORMAL"}},
      {"collation", [](PDEV* p) { p->finishCaps = 4, p->printerCollation = 1, p->bCollate = 1; },
       {"@PJL SET TCOLLATION = ON"}, {}},
      {"registration and finish", [](PDEV* p) { p->colorCaps = 0x80, p->colorRegistration = 2, p->finishQuality = 3, p->screeningColorModel = 1; },
       {"@PJL SET TCOLORREGISTRATION = HIGHQUALITY", "@PJL SET TFINISHQUALITY = LOWGLOSS",
        "@PJL SET TSCREENING = CONTONE"},
       {}},
      {"colour model forced black", [](PDEV* p) { p->colorCaps = 0x4008, p->fForcedColour = 1, p->fColour = 1; },
       {"@PJL SET TCOLORMODEL = BLACK"}, {}},
      {"manual colour", [](PDEV* p) { p->colorCaps = 8, p->colorCorrection = 5, p->colorCorrectionSub[0] = 2, p->colorCorrectionSub[2] = 5; },
       {"@PJL SET TCOLORCORRECTION = MANUAL", "@PJL SET TMANUALCOLORRGBTEXT = VIVID",
        "@PJL SET TMANUALCOLORRGBIMAGE = DISPLAYREALBLACK"},
       {"@PJL SET TMANUALCOLORRGBGRAPHICS = "}},
      {"colour balance -3", [](PDEV* p) { p->colorBalance = 1, p->colorBalancePlanes[0] = static_cast<BYTE>(-3); },
       {"@PJL SET TCOLORBALANCECYAN = -3", "@PJL SET TCOLORBALANCEBLACK = 0"}, {}},
      {"screening images only", [](PDEV* p) { p->colorCaps = 8, p->screening = 1, p->colorPlane3.mode = 2; },
       {"@PJL SET TSCREENING = IMAGESONLY"}, {}},
      {"screening IET", [](PDEV* p) { p->colorCaps = 8, p->screening = 3; }, {"@PJL SET TSCREENING = IET"}, {}},
      {"numbered output bin", [](PDEV* p) { p->finishCaps = 0xA0, p->outputBin = 3; },
       {"@PJL SET OUTBIN = OPTIONALOUTBIN2"}, {}},
      {"output bin", [](PDEV* p) { p->finishCaps = 0x20, p->outputBin = 2; }, {"@PJL SET OUTBIN = LOWER"}, {}},
      {"staple needs the page format", [](PDEV* p) { p->finishCaps = 0x10, p->staple = 2; }, {},
       {"@PJL SET TSTAPLE = 1"}},
      {"staple", [](PDEV* p) { p->finishCaps = 0x10, p->staple = 2, p->pfPage.flags = 2; },
       {"@PJL SET TSTAPLE = 1"}, {}},
      {"long staple table", [](PDEV* p) { p->finishCaps = 0x10, p->paperCaps = 1, p->staple = 7, p->pfPage.flags = 8; },
       {"@PJL SET TSTAPLE = DUAL"}, {}},
      {"hole punch 3 holes", [](PDEV* p) { p->finishCaps = 0x2000, p->holePunch = 4; },
       {"@PJL SET TPUNCH = ON", "@PJL SET THOLEPUNCHMODE = 3HOLE"}, {}},
      {"job offset", [](PDEV* p) { p->paperCaps = 2, p->jobOffset = 2; }, {"@PJL SET JOBOFFSET = BETWEENCOPIES"}, {}},
      {"multi-page print off", [](PDEV* p) { p->finishCaps = 0x400; }, {"@PJL SET TMULTIPAGEPRINT = OFF"}, {}},
      {"brightness and contrast",
       [](PDEV* p) { p->brightness = static_cast<BYTE>(-6), p->contrast = 5; },
       {"@PJL SET TIMAGEBRIGHTNESS = -6", "@PJL SET TIMAGECONTRAST = 5"}, {}},
      {"saturation and colour saver", [](PDEV* p) { p->colorCaps = 8, p->saturation = 4, p->colorSaver = 2; },
       {"@PJL SET TIMAGESATURATION = 4", "@PJL SET TCOLORSAVER = ON"}, {}},
      {"no saturation by job capability bit 5", [](PDEV* p) { p->colorCaps = 8, p->jobCaps = 0x20, p->colorSaver = 2; },
       {}, {"@PJL SET TIMAGESATURATION = 0", "@PJL SET TCOLORSAVER = ON"}},
      {"blank pages", [](PDEV* p) { p->finishCaps = 0x800, p->dwManualDuplex = 1; },
       {"@PJL SET TBLANKPAGES = PRINT"}, {}},
      {"page mode of PDL 5", [](PDEV* p) { p->bPdl = kPdlColorRaster; }, {"@PJL SET TPAGEMODE = NORMAL"}, {}},
  };
  for (const Row& row : rows) {
    PjlRig rig;
    // Must run before Header(), which reads the fields and then marks the header as sent.
    row.set(rig.pdev.get());
    const std::vector<std::string> lines = PjlLines(rig.Header());
    for (const std::string& line : row.present) {
      // A count of one, rather than a mere find, also catches a setting that two branches both
      // write.
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << row.name << ": " << line;
    }
    for (const std::string& line : row.absent) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 0) << row.name << ": " << line;
    }
  }
}

// fColour stays 0 from the zeroed PDEV. The same capability and colour flag under PCL 5 give
// TCOLORMODEL = RGB in the "colour economy" row above, so the language decides the value here.
TEST_F(PjlHeaderTest, ColourModelPclXlWithColourOffIsBlack) {
  PjlRig rig;
  rig.pdev->colorCaps = 8;
  rig.pdev->bPdl = kPdlPclXl;
  const std::vector<std::string> lines = PjlLines(rig.Header());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "@PJL SET TCOLORMODEL = BLACK"), lines.end());
}

// Checks the escapes after ENTER LANGUAGE. Colour off ends in ESC&b1M and colour on in ESC&b0M;
// forced colour sends both, with 1M last so that it stays in effect. Flags 0x28 are bit 3 plus bit
// 5, and with two pages a sheet they add ESC*l1R.
TEST_F(PjlHeaderTest, Pcl5ColourEntry) {
  struct Row {
    const char* name;
    WORD flags;
    BYTE colour, forced, pages;
    std::string tail;
  };
  const Row rows[] = {
      {"colour model, colour off", 8, 0, 0, 1, "ESCE ESC&u600D ESC*t600R ESC&b1M"},
      {"colour model, colour on", 8, 1, 0, 1, "ESCE ESC&u600D ESC*t600R ESC&b0M"},
      {"colour forced", 0x4008, 1, 1, 1, "ESCE ESC&u600D ESC*t600R ESC&b0M ESC&b1M"},
      {"colour n-up with flag bit 5", 0x28, 1, 0, 2, "ESCE ESC&u600D ESC*t600R ESC&b0M ESC*l1R"},
  };
  for (const Row& row : rows) {
    PjlRig rig;
    rig.pdev->colorCaps = row.flags;
    rig.pdev->fColour = row.colour;
    rig.pdev->fForcedColour = row.forced;
    rig.pdev->bPagesPerSheet = row.pages;
    const std::vector<BYTE> stream = rig.Header();
    const std::vector<uint8_t> tail = PclBytes(row.tail);
    // Stops the test before the subtraction below could step in front of the start of the stream.
    ASSERT_GE(stream.size(), tail.size()) << row.name;
    // Just the end is compared, since the PJL lines before it depend on the colour flags too.
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), stream.end() - static_cast<long>(tail.size()))) << row.name;
  }
}

// One private hold job with all its texts filled in. In the name, both quotes and the line feed
// turn into '*', so Ann "X", LF, @PJL becomes Ann *X**@PJL; otherwise the text could close the
// quoted value or start a PJL line of its own.
TEST_F(PjlHeaderTest, ConfidentialHoldJob) {
  PjlRig rig;
  PDEV* p = rig.pdev.get();
  p->colorCaps = 1u << 13;
  p->holdType = 2;
  p->wCopies = 3;
  std::strcpy(p->holdJobName, "Ann \"X\"\n@PJL");
  std::strcpy(p->holdPin, "1234");
  WCHAR doc[] = u"Report";
  // The PDEV points at the local array, which therefore has to live until Header() has run.
  p->pwszDocName = doc;
  const std::vector<std::string> lines = PjlLines(rig.Header());
  const std::vector<std::string> expected = {
      "@PJL SET QTY = 3", "@PJL SET HOLD = ON", "@PJL SET HOLDTYPE = PRIVATE", "@PJL SET HOLDKEY = \"1234\"",
      "@PJL SET TDUPLICATEHELDJOBS = DELETE", "@PJL SET USERNAME = \"Ann *X**@PJL\"",
      "@PJL SET JOBNAME = \"Report\""};
  // Finds the lines as one unbroken run: other lines may come before or after, but none in
  // between, and the order is fixed.
  auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
  EXPECT_NE(at, lines.end());
}

// The three hold modes besides the private one. No job name is set, yet USERNAME is still written
// with an empty value. With no document name, JOBNAME is left out altogether, which the count at
// the end of the loop checks.
TEST_F(PjlHeaderTest, HoldModes) {
  struct Row {
    const char* name;
    BYTE mode;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"verify", 1, {"@PJL SET HOLD = PROOF", "@PJL SET TDUPLICATEHELDJOBS = SAVE", "@PJL SET USERNAME = \"\""}},
      {"reserve", 3, {"@PJL SET HOLD = STORE", "@PJL SET TDUPLICATEHELDJOBS = SAVE", "@PJL SET USERNAME = \"\""}},
      {"repeat", 4,
       {"@PJL SET HOLD = ON", "@PJL SET HOLDTYPE = PUBLIC", "@PJL SET TDUPLICATEHELDJOBS = SAVE",
        "@PJL SET USERNAME = \"\""}},
  };
  for (const Row& row : rows) {
    PjlRig rig;
    // Bit 10 here, where the private job uses bit 13. These rows also set holdSecondary and expect
    // SAVE for held duplicates, while the private job expects DELETE.
    rig.pdev->colorCaps = 1u << 10;
    rig.pdev->holdType = row.mode;
    rig.pdev->holdSecondary = 1;
    const std::vector<std::string> lines = PjlLines(rig.Header());
    EXPECT_NE(std::search(lines.begin(), lines.end(), row.lines.begin(), row.lines.end()), lines.end()) << row.name;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("JOBNAME") != l.npos; }),
              0)
        << row.name;
  }
}

// The line is written if there is a user, a host or both; the missing one appears as an empty
// value. A quote in a value becomes '*', as in the hold lines.
TEST_F(PjlHeaderTest, JobInformation) {
  struct Row {
    const char* name;
    BYTE accounting;
    const char* user;
    const char* host;
    const char* line;
  };
  const Row rows[] = {
      {"user and host", 0, "ann", "pc1", "@PJL TJOBINFO USERID = \"ann\" HOSTID = \"pc1\""},
      {"accounting", 1, "ann", "", "@PJL TJOBINFO ACCOUNTNUMBER = \"42\" USERID = \"ann\" HOSTID = \"\""},
      {"quote in the host", 0, "", "a\"b", "@PJL TJOBINFO USERID = \"\" HOSTID = \"a*b\""},
      {"none", 0, "", "", nullptr},
  };
  for (const Row& row : rows) {
    PjlRig rig;
    // Zeroed, so texts that are not set are empty. It must outlive the Header() call, because the
    // PDEV keeps a pointer to it.
    PCLDEVMODE dm{};
    dm.jobAccounting = row.accounting;
    // Set in all rows, so the rows with accounting 0 show that the switch, not the presence of a
    // number, brings ACCOUNTNUMBER into the line.
    std::strcpy(dm.accountNumber, "42");
    std::strcpy(dm.userName, row.user);
    std::strcpy(dm.computerName, row.host);
    rig.pdev->pDevmode = &dm;
    const std::vector<std::string> lines = PjlLines(rig.Header());
    const long found = std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("@PJL TJOBINFO", 0) == 0; });
    // A null line means that no TJOBINFO line at all may appear, hence the count by prefix. The
    // null pointer must not reach the comparison below, which would treat it as a string.
    if (row.line == nullptr) {
      EXPECT_EQ(found, 0) << row.name;
    } else {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), row.line), 1) << row.name;
    }
  }
}

// The trailer is written without a header before it, so the spool holds nothing else, and the
// trailer has to flush itself for its bytes to be there. With jobCaps 2 the rotate command stands
// between two UELs, the second one leaving PJL again.
TEST_F(PjlHeaderTest, Trailer) {
  struct Row {
    const char* name;
    WORD jobCaps;
    WORD jobHeaderSwitches;
    const char* expected;
  };
  const Row rows[] = {
      {"plain", 0, 0, "ESC%-12345X"},
      {"port rotation", 2, 0, "ESC%-12345X \"@PJL TPORTROTATE\\n\" ESC%-12345X"},
      {"also without a UEL in the header", 0, kJobNoUelSettings, "ESC%-12345X"},
  };
  for (const Row& row : rows) {
    PjlRig rig;
    rig.pdev->jobCaps = row.jobCaps;
    rig.pdev->jobHeaderSwitches = row.jobHeaderSwitches;
    WriteJobTrailerTo(rig.pdev.get(), &rig.out);
    EXPECT_EQ(rig.spool.bytes, PclBytes(row.expected)) << row.name;
  }
}

// ---- through DrvEnablePDEV: the settings as the PCLDEVMODE carries them ----

class PjlJobTest : public PdevTest {};

// The lines of the job's header that start with `prefix`.
std::vector<std::string> LinesStarting(const std::vector<BYTE>& stream, const std::string& prefix) {
  // Looking for the prefix at position 0 alone tests the start of the line without scanning the
  // rest. The order of the stream is kept.
  std::vector<std::string> found;
  for (const std::string& line : PjlLines(stream)) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// Takes the tray settings the whole way from the PCLDEVMODE to the printed stream. The installed
// row mixes usable entries with ones that fail for a single reason each; the second row uses the
// same trays and differs just in finishCaps, where 8 suppresses them all.
TEST_F(PjlJobTest, TrayPaperTypesComeFromTheThreeTrayArrays) {
  struct Row {
    const char* name;
    WORD finishCaps;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"installed trays with a named code and type", 0x0000,
       {"@PJL SET TTRAY1PAPERTYPE = CARDSTOCK", "@PJL SET TFEEDER2PAPERTYPE = LABELS",
        "@PJL SET TTRAY3PAPERTYPE = TRANSPARENCY"}},
      {"finishing bit 3: no tray paper types", 0x0008, {}},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlHpgl);
    auto* raw = reinterpret_cast<BYTE*>(&dm);
    // Written by byte offset, low byte first, so 0x0008 is stored as 08 00. The test thereby
    // depends on the layout of PCLDEVMODE: if fields move, this offset has to move with them.
    raw[396] = static_cast<BYTE>(row.finishCaps), raw[397] = static_cast<BYTE>(row.finishCaps >> 8);
    // After the entry index come the id, the code that picks the variable and the paper type. The
    // id needs to be positive but does not name the tray: the last entry has id 9, and its code 2
    // gives TTRAY3.
    SetDevmodeTray(&dm, 0, 1, 0, 3);    // tray 1, card stock
    SetDevmodeTray(&dm, 1, 2, 4, 5);    // second feeder, labels
    SetDevmodeTray(&dm, 2, -3, 1, 1);   // not installed
    SetDevmodeTray(&dm, 3, 7, 6, 2);    // code 6 has no variable
    SetDevmodeTray(&dm, 4, 7, 5, 0);    // paper type 0 has no name
    SetDevmodeTray(&dm, 5, 4, 3, 6);    // paper type 6 has no name
    SetDevmodeTray(&dm, 10, 9, 2, 4);   // the last entry: tray 3, transparency
    const std::vector<BYTE> stream = PrintEmptyPages(&dm, 1);
    ASSERT_FALSE(stream.empty()) << row.name;
    std::vector<std::string> trays;
    // This prefix also matches lines such as TLINEDETAIL, so the second test on PAPERTYPE is
    // needed.
    for (const std::string& line : LinesStarting(stream, "@PJL SET T")) {
      if (line.find("PAPERTYPE = ") != std::string::npos) trays.push_back(line);
    }
    // Comparing whole lists checks that the lines follow the order of the entries and that the
    // unusable entries add nothing.
    EXPECT_EQ(trays, row.lines) << row.name;
  }
}

// The same line as in JobInformation, but from a full print job. User and computer differ in each
// row that sets both, so swapping the two would fail.
TEST_F(PjlJobTest, JobInformationNamesTheUserAndTheComputer) {
  struct Row {
    const char* name;
    BYTE accounting;
    const char* user;      // userName
    const char* computer;  // computerName
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"user and computer", 0, "ann", "PC-17", {"@PJL TJOBINFO USERID = \"ann\" HOSTID = \"PC-17\""}},
      {"accounting", 1, "bob", "HOST",
       {"@PJL TJOBINFO ACCOUNTNUMBER = \"42\" USERID = \"bob\" HOSTID = \"HOST\""}},
      {"computer only", 0, "", "PC-2", {"@PJL TJOBINFO USERID = \"\" HOSTID = \"PC-2\""}},
      {"neither", 0, "", "", {}},
  };
  for (const Row& row : rows) {
    PCLDEVMODE dm = MakeTestDevmode(kTestModels[0], kPdlHpgl);
    auto* raw = reinterpret_cast<char*>(&dm);
    // The texts are also placed by offset. The computer name (1142) lies before the user name
    // (1183) in the structure, though the PJL line prints the user first.
    raw[1124] = static_cast<char>(row.accounting);
    std::strcpy(raw + 1125, "42");
    std::strcpy(raw + 1142, row.computer);
    std::strcpy(raw + 1183, row.user);
    const std::vector<BYTE> stream = PrintEmptyPages(&dm, 1);
    // An empty stream would let the "neither" row pass without a job having been printed.
    ASSERT_FALSE(stream.empty()) << row.name;
    EXPECT_EQ(LinesStarting(stream, "@PJL TJOBINFO"), row.lines) << row.name;
  }
}

}  // namespace
