// Tests of the graphics state: every command a call sends is decoded and
// compared with the commands worked out by hand; the cached state after each
// call is checked where the next call depends on it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bytes_text.h"
#include "decode_pcl.h"
#include "decode_xl.h"
#include "pclrender/ddi/pdev/gstate.h"
#include "tests/support/pdevrig.h"
#include "tvrtest.h"

namespace {

// A zeroed PDEV of a colour PCL 5 job at 600 dpi with the colour caches made
// as DrvEnablePDEV makes them; the flushes run the PDEV's resets.
struct StateRig : PdevRig {
  explicit StateRig(BYTE pdl) : PdevRig(pdl) {
    pdev->wResolution = 600;
    pdev->fColour = 1;
    MakeColourCaches();
    // A flush gets this PDEV as its context, so FlushAllSpoolBuffers on out changes the palette
    // marks without being handed the PDEV. Tests that flush between two requests depend on this
    // hook.
    out.pfnFlushed = RunFlushResets;
    out.pvFlushedContext = pdev.get();
  }
};

// Decoding starts in PCL 5, not HP-GL/2. Bytes sent while HP-GL/2 was already active need ESC%1B
// put in front first, as the tests below do, or MC and the like would be read in the wrong
// language.
std::vector<std::string> Texts(const std::vector<BYTE>& stream) { return PclTexts(DecodePcl(stream)); }
// The expected text goes through the same decoder as the sent bytes, so both sides are compared
// item by item in one notation rather than as raw bytes.
std::vector<std::string> Expect(const char* text) { return Texts(PclBytes(text)); }

// Blue sits in the third byte, so a palette entry for it reads 0a0b255c: red 0, green 0, blue 255.
constexpr ULONG kBlue = 0x00FF0000;   // red, green, blue from the low byte up
constexpr ULONG kWhite = 0x00FFFFFF;
constexpr ULONG kBlack = 0x00000000;

class GstateTest : public PlatTest {};

TEST_F(GstateTest, MixCodesBecomeRop3) {
  struct Row {
    ULONG mix;
    ULONG rop3;
  };
  // A ROP3 is worked out from pattern 0xF0 and destination 0xAA. Mix 7 is pen XOR destination,
  // 0xF0 ^ 0xAA = 0x5A; mix 5 is pen AND NOT destination, 0xF0 & 0x55 = 0x50. Mixes run from 1 to
  // 16, so 0 and 17 check both sides of the range and give 0.
  const Row rows[] = {{0, 0x00}, {1, 0x00}, {2, 0x05}, {4, 0x0F}, {5, 0x50}, {7, 0x5A}, {13, 0xF0}, {16, 0xFF},
                      {17, 0x00}};
  for (const Row& row : rows) EXPECT_EQ(MixToRop3(row.mix), row.rop3) << "mix " << row.mix;
}

TEST_F(GstateTest, CopyPenMixInHpglAndPclXl) {
  StateRig hpgl(kPdlHpgl);
  // With FALSE the number is a mix from 1 to 16, and 13 turns into ROP3 0xF0, sent as 240. With
  // TRUE, as further down, the number is already a ROP3.
  SelectRop3(hpgl.pdev.get(), &hpgl.out, FALSE, 13);
  // The context is HP-GL/2 already; the bytes are decoded as HP-GL/2 after ESC%1B.
  std::vector<BYTE> stream = PclBytes("ESC%1B");
  // Take also empties the buffer, so the next Take shows just what later calls sent. The check for
  // an empty buffer below relies on it.
  const std::vector<BYTE> sent = hpgl.Take();
  stream.insert(stream.end(), sent.begin(), sent.end());
  EXPECT_EQ(Texts(stream), Expect("ESC%1B MC1,240"));
  EXPECT_EQ(hpgl.pdev->hpgl.wRop, 240);
  // This asks for the same ROP in its other form. The comparison is made on the converted value,
  // so 0xF0 matches the 240 cached from mix 13 and nothing goes out.
  SelectRop3(hpgl.pdev.get(), &hpgl.out, TRUE, 0xF0);
  EXPECT_TRUE(hpgl.Take().empty()) << "an unchanged ROP is not sent again";

  StateRig xl(kPdlPclXl);
  SelectRop3(xl.pdev.get(), &xl.out, FALSE, 13);
  EXPECT_EQ(XlTexts(DecodeXl(xl.Take(), false)), XlTexts(DecodeXl(XlBytes("ubyte(240) ROP3 SetROP"), false)));
  // PCL XL jobs keep their ROP in the xl block, apart from the hpgl.wRop that the HP-GL/2 and PCL
  // 5 paths use.
  EXPECT_EQ(xl.pdev->xl.wRop, 0xF0);
  SelectRop3(xl.pdev.get(), &xl.out, FALSE, 13);
  EXPECT_TRUE(xl.Take().empty());

  StateRig raster(kPdlPcl5Raster);
  SelectRop3(raster.pdev.get(), &raster.out, FALSE, 13);
  EXPECT_TRUE(raster.Take().empty()) << "PCL 5 raster jobs have no HP-GL/2 or PCL XL ROP";
}

TEST_F(GstateTest, PclRopIsSentOnlyWhenItChanges) {
  StateRig rig(kPdlPcl5Raster);
  // The zeroed PDEV holds ROP 0, so the first 252 counts as a change. The second is dropped and
  // 204 is a change again: three calls, two commands.
  SelectPclRop(rig.pdev.get(), &rig.out, 252);
  SelectPclRop(rig.pdev.get(), &rig.out, 252);
  SelectPclRop(rig.pdev.get(), &rig.out, 204);
  EXPECT_EQ(Texts(rig.Take()), Expect("ESC*l252O ESC*l204O"));
  // The PCL 5 ROP is cached in the hpgl block even in a raster job. SelectRop3 uses the same field
  // for HP-GL/2, so a change to one path's caching touches the other.
  EXPECT_EQ(rig.pdev->hpgl.wRop, 204);
}

TEST_F(GstateTest, HpglInitialisationByResolution) {
  struct Row {
    const char* name;
    WORD dpi;
    const char* expected;
  };
  // IP spans 1016 plotter units, which is one inch, and SC maps that span to the resolution, so
  // one user unit is one dot. The negative second limit makes y run opposite to the plotter axis.
  // Apart from SC, the rows expect the same commands.
  const Row rows[] = {
      {"300 dpi", 300,
       "ESC*p0P ESC%1B IN SP1 IP0,0,1016,1016 SC0,300,0,-300 IR0,100 PU0,0 TR0 PP1 PW0 LA1,4,2,1 ESC%0A ESC*p1P "
       "ESC%1B \"CO\\\"Torvane Enhanced GL/2\\\";\""},
      {"600 dpi", 600,
       "ESC*p0P ESC%1B IN SP1 IP0,0,1016,1016 SC0,600,0,-600 IR0,100 PU0,0 TR0 PP1 PW0 LA1,4,2,1 ESC%0A ESC*p1P "
       "ESC%1B \"CO\\\"Torvane Enhanced GL/2\\\";\""},
      {"1200 dpi", 1200,
       "ESC*p0P ESC%1B IN SP1 IP0,0,1016,1016 SC0,1200,0,-1200 IR0,100 PU0,0 TR0 PP1 PW0 LA1,4,2,1 ESC%0A "
       "ESC*p1P ESC%1B \"CO\\\"Torvane Enhanced GL/2\\\";\""},
      {"400 dpi gets its own scale", 400,
       "ESC*p0P ESC%1B IN SP1 IP0,0,1016,1016 SC0,400,0,-400 IR0,100 PU0,0 TR0 PP1 PW0 LA1,4,2,1 ESC%0A ESC*p1P "
       "ESC%1B \"CO\\\"Torvane Enhanced GL/2\\\";\""},
  };
  for (const Row& row : rows) {
    StateRig rig(kPdlHpgl);
    rig.pdev->wResolution = row.dpi;
    // Read as a SHORT this is -1, the value a page end leaves behind. From it EnterHpgl sends the
    // whole initialisation; from state 2 it sends just the switch, as the next test shows.
    rig.pdev->wHpglState = 0xFFFF;
    // The HP-GL/2 block is zeroed.
    rig.pdev->hpgl.fOwedSemicolon = 1;
    // Non-zero values go in first, so that the zeros checked after the call prove the block was
    // cleared rather than untouched.
    rig.pdev->hpgl.fForegroundSet = 1;
    EXPECT_EQ(EnterHpgl(rig.pdev.get(), &rig.out, TRUE), 1) << row.name;
    EXPECT_EQ(Texts(rig.Take()), Expect(row.expected)) << row.name;
    EXPECT_EQ(rig.pdev->wHpglState, 1) << row.name;
    EXPECT_EQ(rig.pdev->hpgl.fOwedSemicolon, 0) << row.name;
    EXPECT_EQ(rig.pdev->hpgl.fForegroundSet, 0) << row.name;
    // The block does not stay all zero: the ROP and the join get their values after the clearing,
    // so the order of those two steps matters.
    EXPECT_EQ(rig.pdev->hpgl.wRop, 240) << row.name;
    EXPECT_EQ(rig.pdev->hpgl.dwJoin, 2u) << row.name;
    EXPECT_EQ(rig.pdev->hpgl.dwCap, 0u) << row.name;
    // The result tells whether a switch took place: 1 above, 0 when HP-GL/2 is already active.
    EXPECT_EQ(EnterHpgl(rig.pdev.get(), &rig.out, TRUE), 0) << row.name << ": inside already";
    EXPECT_TRUE(rig.Take().empty()) << row.name;
  }
}

TEST_F(GstateTest, HpglContextSwitches) {
  struct Row {
    const char* name;
    // States: 1 is inside HP-GL/2, 2 is PCL 5 with HP-GL/2 initialised, -1 needs a new
    // initialisation, 0 is a job without HP-GL/2. The PDEV field is a WORD, hence the casts in
    // both directions.
    SHORT state;
    // Non-zero when the last HP-GL/2 command still lacks its terminator. The ';' has to go out
    // before ESC%0A, while the printer still reads HP-GL/2.
    WORD owed;
    // Non-zero means opaque patterns were set in PCL 5. Entering HP-GL/2 first sends ESC*v0O and
    // clears the cached value, since that command is PCL 5 and cannot follow ESC%1B.
    WORD transparency;
    int call;  // 0 leave, 1 enter, 2 exit at page end, 3 exit within the page
    const char* expected;
    SHORT after;
  };
  const Row rows[] = {
      {"leave", 1, 0, 0, 0, "ESC%0A", 2},
      {"leave with ';' owed", 1, 1, 0, 0, "\";\" ESC%0A", 2},
      {"leave from PCL 5", 2, 0, 0, 0, "", 2},
      {"enter from PCL 5", 2, 0, 0, 1, "ESC%1B", 1},
      {"enter with opaque patterns", 2, 0, 1, 1, "ESC*v0O ESC%1B", 1},
      {"enter in a job without HP-GL/2", 0, 0, 0, 1, "", 0},
      {"page end inside", 1, 1, 0, 2, "\";\" ESC%0A", -1},
      {"page end in PCL 5", 2, 0, 0, 2, "ESC%0A", -1},
      {"page end without HP-GL/2", 0, 0, 0, 2, "", 0},
      {"exit within the page", 1, 0, 0, 3, "MC1,240 ESC%0A", 2},
      {"exit within the page from PCL 5", 2, 0, 0, 3, "", 2},
  };
  for (const Row& row : rows) {
    StateRig rig(kPdlHpgl);
    rig.pdev->wHpglState = static_cast<WORD>(row.state);
    // No ROP equals 0xFFFF, so an exit that restores the copy ROP has to send MC1,240. The rows
    // show that an exit within the page does so, while a page end from the same state sends no MC.
    rig.pdev->hpgl.wRop = 0xFFFF;
    rig.pdev->hpgl.fOwedSemicolon = row.owed;
    rig.pdev->pcl5.wTransparency = row.transparency;
    switch (row.call) {
      case 0: EnterHpgl(rig.pdev.get(), &rig.out, FALSE); break;
      case 1: EnterHpgl(rig.pdev.get(), &rig.out, TRUE); break;
      case 2: ExitHpgl(rig.pdev.get(), &rig.out, TRUE); break;
      default: ExitHpgl(rig.pdev.get(), &rig.out, FALSE); break;
    }
    // Bytes sent inside HP-GL/2 are decoded as HP-GL/2.
    std::vector<BYTE> stream = row.state == 1 ? PclBytes("ESC%1B") : std::vector<BYTE>{};
    const std::vector<BYTE> sent = rig.Take();
    stream.insert(stream.end(), sent.begin(), sent.end());
    // The same ESC%1B goes in front of the expected text, so the helper switch appears on both
    // sides and cancels out.
    const std::string prefix = row.state == 1 ? "ESC%1B " : "";
    EXPECT_EQ(Texts(stream), Expect((prefix + row.expected).c_str())) << row.name;
    EXPECT_EQ(static_cast<SHORT>(rig.pdev->wHpglState), row.after) << row.name;
    if (row.transparency == 1 && row.call == 1) {
      EXPECT_EQ(rig.pdev->pcl5.wTransparency, 0) << row.name;
    }
  }
}

// The Configure Image Data item and its six data bytes, from the decoded stream.
std::vector<BYTE> CidData(const std::vector<BYTE>& stream) {
  for (const PclItem& item : DecodePcl(stream).items) {
    if (item.text == "ESC*v6W") return std::vector<BYTE>(item.data.begin(), item.data.end());
  }
  // A stream without the block gives an empty vector, which fails a comparison with six expected
  // bytes instead of reading past the end.
  return {};
}

TEST_F(GstateTest, NewBlueWhitePaletteThenHit) {
  StateRig rig(kPdlPcl5Raster);
  const ULONG colours[] = {kBlue, kWhite};
  // Defining a palette takes three steps in order: select the id, configure the image data, load
  // one entry per colour. The entries must follow the select, as they are written to the active
  // palette.
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
  const std::vector<BYTE> first = rig.Take();
  EXPECT_EQ(Texts(first), Expect("ESC&p0i6c0S ESC*v6W <x00><x01><x01><x08><x08><x08> ESC*v0a0b255c0I ESC*v255a255b255c1I"));
  EXPECT_EQ(CidData(first), (std::vector<BYTE>{0x00, 0x01, 0x01, 0x08, 0x08, 0x08}));
  // Marks per palette id: 0 is free, 1 is defined in the printer but not selected, 2 is selected.
  // A hit on 2 sends nothing; a hit on 1 sends the select command alone.
  EXPECT_EQ(rig.pdev->abPaletteMarks[0], 2);

  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
  EXPECT_TRUE(rig.Take().empty()) << "the selected palette is not sent again";

  // A flush ends the selection: the defined palette is selected by id.
  FlushAllSpoolBuffers(&rig.out);
  // The flush lowers 2 to 1 and keeps the definition, so the colours need not be sent again.
  EXPECT_EQ(rig.pdev->abPaletteMarks[0], 1);
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
  EXPECT_EQ(Texts(rig.Take()), Expect("ESC&p0S"));

  // Another pair takes the next free slot and leaves the first defined.
  const ULONG red[] = {0x000000FF, kWhite};
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, red, 2, FALSE, FALSE, 0xF0);
  EXPECT_EQ(Texts(rig.Take()), Expect("ESC&p1i6c1S ESC*v6W <x00><x01><x01><x08><x08><x08> ESC*v255a0b0c0I ESC*v255a255b255c1I"));
  // Selecting id 1 lowers the former selection from 2 to 1.
  EXPECT_EQ(rig.pdev->abPaletteMarks[0], 1);
  EXPECT_EQ(rig.pdev->abPaletteMarks[1], 2);
}

TEST_F(GstateTest, PaletteBlocksByKindAndCount) {
  struct Row {
    const char* name;
    int kind;
    ULONG count;
    // The colour variant matters to the host raster kind: variants 5 and 7 change the configure
    // bytes, while 0 gives the same block as direct RGB.
    WORD variant;
    const char* head;
    std::vector<BYTE> cid;
  };
  const Row rows[] = {
      {"16 colours", PALETTE_Image4, 16, 0, "ESC&p14i6c14S", {0x00, 0x01, 0x04, 0x08, 0x08, 0x08}},
      {"3 colours", PALETTE_Image4, 3, 0, "ESC&p14i6c14S", {0x00, 0x01, 0x04, 0x08, 0x08, 0x08}},
      {"17 colours", PALETTE_Image8, 17, 0, "ESC&p15i6c15S", {0x00, 0x01, 0x08, 0x08, 0x08, 0x08}},
      {"direct RGB", PALETTE_DirectRgb, 0, 0, "ESC&p16i6c16S", {0x00, 0x03, 0x00, 0x08, 0x08, 0x08}},
      {"host raster, variant 5", PALETTE_HostRaster, 0, 5, "ESC&p20i6c20S", {0xFF, 0x03, 0x00, 0x02, 0x00, 0x00}},
      {"host raster, variant 7", PALETTE_HostRaster, 0, 7, "ESC&p20i6c20S", {0xFF, 0x03, 0x00, 0x04, 0x00, 0x00}},
      {"host raster, variant 0", PALETTE_HostRaster, 0, 0, "ESC&p20i6c20S", {0x00, 0x03, 0x00, 0x08, 0x08, 0x08}},
  };
  for (const Row& row : rows) {
    StateRig rig(kPdlColorRaster);
    rig.pdev->wColourVariant = row.variant;
    // The low byte is red, so 0x00102030 gives red 0x30 = 48, green 0x20 = 32 and blue 0x10 = 16,
    // the 48a32b16c expected below.
    std::vector<ULONG> colours(row.count, 0x00102030);
    SelectPalette(rig.pdev.get(), &rig.out, row.kind, colours.data(), row.count, FALSE, FALSE, 0xF0);
    const std::vector<BYTE> sent = rig.Take();
    const std::vector<std::string> texts = Texts(sent);
    // One select, one configure block and one entry per colour: 17 colours make 19 items, and the
    // kinds without a colour list make 2. The assertion also guards the indexing that follows.
    ASSERT_EQ(texts.size(), 2u + row.count) << row.name;
    EXPECT_EQ(texts[0], Texts(PclBytes(row.head)).at(0)) << row.name;
    EXPECT_EQ(CidData(sent), row.cid) << row.name;
    if (row.count > 0) {
      EXPECT_EQ(texts.back(), "ESC*v48a32b16c" + std::to_string(row.count - 1) + "I") << row.name;
    }
    // No colours hit any defined slot of the kind.
    FlushAllSpoolBuffers(&rig.out);
    SelectPalette(rig.pdev.get(), &rig.out, row.kind, nullptr, 0, FALSE, FALSE, 0xF0);
    EXPECT_EQ(Texts(rig.Take()).size(), 1u) << row.name << ": selected by id only";
  }
}

TEST_F(GstateTest, BlackAndWhiteCopyIsSimpleColour) {
  StateRig rig(kPdlPcl5Raster);
  const ULONG colours[] = {kWhite, kBlack};
  // With ROP 204 and a black and white pair, ESC*r1U stands in for both the configure block and
  // the two entries.
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Image1, colours, 2, FALSE, FALSE, 204);
  EXPECT_EQ(Texts(rig.Take()), Expect("ESC&p13i6c13S ESC*r1U"));
  const ULONG reversed[] = {kBlack, kWhite};
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Image1, reversed, 2, FALSE, FALSE, 204);
  EXPECT_EQ(Texts(rig.Take()), Expect("ESC&p13S ESC*r1U")) << "the one slot is reused for the new order";
  // The ROP is not part of the lookup. The slot filled under 204 is found again under 0xF0 because
  // the colours and their order match.
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Image1, reversed, 2, FALSE, FALSE, 0xF0);
  EXPECT_TRUE(rig.Take().empty()) << "the same colours hit the selected slot";
}

TEST_F(GstateTest, ListLongerThanASlotNeverHitsWithWrongColours) {
  // Kind 3 keeps two colours; a list of three is sent whole, so a later
  // request of its first two must define its own palette again.
  StateRig rig(kPdlPcl5Raster);
  const ULONG three[] = {kBlue, kWhite, kBlack};
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Image1, three, 3, FALSE, FALSE, 0xF0);
  const std::vector<std::string> first = Texts(rig.Take());
  EXPECT_EQ(first.back(), "ESC*v0a0b0c2I") << "all three colours go out";
  // This ends the selection but keeps the definition. Without it a hit on the selected slot would
  // send nothing, and the select command checked below would not appear.
  AdvancePaletteMarks(rig.pdev.get());
  const ULONG two[] = {kBlue, kWhite};
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Image1, two, 2, FALSE, FALSE, 0xF0);
  EXPECT_EQ(Texts(rig.Take()), Expect("ESC&p13S ESC*v0a0b255c0I ESC*v255a255b255c1I"))
      << "the first two of a longer list are not the palette the printer holds";
  AdvancePaletteMarks(rig.pdev.get());
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Image1, two, 2, FALSE, FALSE, 0xF0);
  EXPECT_EQ(Texts(rig.Take()), Expect("ESC&p13S")) << "a list the slot keeps whole hits";
  AdvancePaletteMarks(rig.pdev.get());
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Image1, three, 3, FALSE, FALSE, 0xF0);
  // The select and three entries. The slot's id exists already, so neither the copy to a new id
  // nor the configure block is sent.
  EXPECT_EQ(Texts(rig.Take()).size(), 4u) << "a list longer than the slot never hits";
}

TEST_F(GstateTest, OldestSlotOfAKindIsReplaced) {
  StateRig rig(kPdlPcl5Raster);
  for (ULONG i = 0; i < 7; ++i) {
    // Each pass makes a different pair, so no request hits an earlier slot. The last has i = 6 and
    // red 7, which gives the entry 7a0b0c0I.
    const ULONG colours[] = {i + 1, kWhite};
    SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
  }
  // Six slots were new; the seventh pair replaces the oldest, slot 0.
  const std::vector<std::string> texts = Texts(rig.Take());
  ASSERT_EQ(texts.size(), 6u * 4u + 3u);  // six new slots of 4 items (with the CID block), one reused of 3
  // Items 0 to 23 belong to the six new slots, so item 24 opens the seventh request. Its select
  // has no i6c part because id 0 is being reused.
  EXPECT_EQ(texts[24], "ESC&p0S");
  EXPECT_EQ(texts[25], "ESC*v7a0b0c0I");
}

TEST_F(GstateTest, LeavingHpglForAPalette) {
  struct Row {
    const char* name;
    BOOL stay;
    BOOL again;  // the same request a second time
    const char* expected;
  };
  const Row rows[] = {
      {"leave and enter again", FALSE, FALSE,
       "ESC%1B ESC%0A ESC&p19i6c19S ESC*v6W <x00><x01><x01><x08><x08><x08> ESC*v0a0b255c0I ESC*v255a255b255c1I ESC%1B"},
      {"stay in PCL 5", TRUE, FALSE, "ESC%1B ESC%0A ESC&p19i6c19S ESC*v6W <x00><x01><x01><x08><x08><x08> ESC*v0a0b255c0I ESC*v255a255b255c1I"},
      {"hit, stay in PCL 5", TRUE, TRUE, "ESC%1B ESC%0A"},
      {"hit, no switch", FALSE, TRUE, "ESC%1B"},
  };
  for (const Row& row : rows) {
    StateRig rig(kPdlHpgl);
    const ULONG colours[] = {kBlue, kWhite};
    // The first request runs with state 0, so it defines and selects the palette without a context
    // switch. Its bytes are discarded, leaving a hit on a selected slot for the measured call.
    if (row.again) {
      SelectPalette(rig.pdev.get(), &rig.out, PALETTE_HpglColour, colours, 2, FALSE, FALSE, 0xF0);
      rig.Take();
    }
    rig.pdev->wHpglState = 1;
    // The TRUE lets the call leave HP-GL/2 for PCL 5 palette commands. If the caller wants to stay
    // in PCL 5, it leaves even on a hit; otherwise a hit sends nothing and a miss ends with
    // ESC%1B.
    SelectPalette(rig.pdev.get(), &rig.out, PALETTE_HpglColour, colours, 2, TRUE, row.stay, 0xF0);
    std::vector<BYTE> stream = PclBytes("ESC%1B");
    const std::vector<BYTE> sent = rig.Take();
    stream.insert(stream.end(), sent.begin(), sent.end());
    EXPECT_EQ(Texts(stream), Expect(row.expected)) << row.name;
    EXPECT_EQ(rig.pdev->wHpglState, row.stay ? 2 : 1) << row.name;
  }
}

TEST_F(GstateTest, ColourModelSendsTreatmentOfTheKindsGroup) {
  StateRig rig(kPdlPcl5Raster);
  // The other palette tests leave colorCaps at zero and expect none of the treatment commands
  // checked here.
  rig.pdev->colorCaps = 0x0008;
  // Group 1 (the second colour plane): render 1, gamma 22, lightness 3, saturation 4.
  rig.pdev->colorPlane2.mode = 1;
  rig.pdev->colorPlane2.adjust[0] = 22;
  rig.pdev->colorPlane2.adjust[1] = 3;
  rig.pdev->colorPlane2.adjust[2] = 4;
  // Group 3 (the first colour plane): render 0, gamma 10.
  rig.pdev->colorPlane1.mode = 0;
  rig.pdev->colorPlane1.adjust[0] = 10;
  const ULONG colours[] = {kBlue, kWhite};
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
  std::vector<std::string> texts = Texts(rig.Take());
  // The gamma is held in tenths, so 22 is sent as 2.2. Lightness 3 and saturation 4 are the last
  // bytes of the two ESC*o3W blocks, and render 1 selects ESC*t13J.
  const std::vector<std::string> group1 = Expect("ESC*t2.2I ESC*o3W <x06><x00><x03> ESC*o3W <x06><x01><x04> ESC*t13J");
  // The treatment sits between the select and configure pair and the two colour entries. The size
  // check keeps begin() + 6 inside the vector.
  ASSERT_EQ(texts.size(), 2u + group1.size() + 2u);
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.begin() + 6), group1);

  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_SolidFill, colours, 2, FALSE, FALSE, 0xF0);
  const std::vector<BYTE> fill = rig.Take();
  texts = Texts(fill);
  ASSERT_GE(texts.size(), 6u);
  EXPECT_EQ(texts[0], "ESC&p18i6c18S");
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.begin() + 6),
            Expect("ESC*t1.0I ESC*o3W <x06><x00><x00> ESC*o3W <x06><x01><x00> ESC*t7J"));
  // An item's text holds the command alone, so the data bytes are collected and compared
  // separately.
  std::vector<std::vector<BYTE>> configure;
  for (const PclItem& item : DecodePcl(fill).items) {
    if (item.text == "ESC*o3W") configure.emplace_back(item.data.begin(), item.data.end());
  }
  EXPECT_EQ(configure, (std::vector<std::vector<BYTE>>{{6, 0, 0}, {6, 1, 0}}));
}

TEST_F(GstateTest, FlushClearsTheFillPaletteMarks) {
  StateRig rig(kPdlPcl5Raster);
  const ULONG colours[] = {kBlue, kWhite};
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_SolidFill, colours, 2, FALSE, FALSE, 0xF0);
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
  rig.Take();
  EXPECT_EQ(rig.pdev->abPaletteMarks[18], 1);
  // The same flush treats two kinds differently: id 18 drops from 1 to 0 and must be defined
  // again, while id 0 drops from 2 to 1 and can still be selected by id.
  FlushAllSpoolBuffers(&rig.out);
  EXPECT_EQ(rig.pdev->abPaletteMarks[18], 0) << "kind 8 is defined afresh after a flush";
  EXPECT_EQ(rig.pdev->abPaletteMarks[0], 1);
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_SolidFill, colours, 2, FALSE, FALSE, 0xF0);
  EXPECT_EQ(Texts(rig.Take()).at(0), "ESC&p18i6c18S");
}

TEST_F(GstateTest, MonochromeJobsHaveNoPalettes) {
  StateRig rig(kPdlPcl5Raster);
  GlobalFree(rig.pdev->pColourBlock);
  // fColour is still 1 here, so the missing colour block by itself is what keeps the palette
  // commands from going out.
  rig.pdev->pColourBlock = nullptr;
  const ULONG colours[] = {kBlue, kWhite};
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
  SelectPalette(rig.pdev.get(), &rig.out, 11, colours, 2, FALSE, FALSE, 0xF0);
  EXPECT_TRUE(rig.Take().empty());
}

TEST_F(GstateTest, ClearPaletteCacheForgetsEverySlot) {
  StateRig rig(kPdlPcl5Raster);
  const ULONG colours[] = {kBlue, kWhite};
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
  rig.Take();
  ClearPaletteCache(rig.pdev.get());
  for (BYTE mark : rig.pdev->abPaletteMarks) EXPECT_EQ(mark, 0);
  SelectPalette(rig.pdev.get(), &rig.out, PALETTE_Solid, colours, 2, FALSE, FALSE, 0xF0);
  // The i6c part shows a fresh definition in the first slot; a slot still known would give the
  // bare ESC&p0S.
  EXPECT_EQ(Texts(rig.Take()).at(0), "ESC&p0i6c0S");
}

TEST_F(GstateTest, ResetXlGraphicsStateForgetsTheCaches) {
  StateRig rig(kPdlPclXl);
  SelectRop3(rig.pdev.get(), &rig.out, TRUE, 0xF0);
  rig.Take();
  ResetXlGraphicsState(rig.pdev.get());
  // The reset value differs from 0xF0, so the next copy request counts as a change. Putting 0xF0
  // here would suppress SetROP on the new page.
  EXPECT_EQ(rig.pdev->xl.wRop, 0xFC);
  EXPECT_EQ(rig.pdev->xl.bColorSpace, 0);
  // The pen and brush sources reset to all ones while the colour space and palette count reset to
  // zero, so clearing the block to zero would not be enough.
  EXPECT_EQ(rig.pdev->xl.dwPenSource, 0xFFFFFFFFu);
  EXPECT_EQ(rig.pdev->xl.dwBrushSource, 0xFFFFFFFFu);
  EXPECT_EQ(rig.pdev->xl.wPaletteCount, 0);
  SelectRop3(rig.pdev.get(), &rig.out, TRUE, 0xF0);
  EXPECT_FALSE(rig.Take().empty()) << "the ROP goes out again on the new page";
}

TEST_F(GstateTest, OverlayRestoreMakesTheRopGoOutAgain) {
  StateRig rig(kPdlPcl5Raster);
  SelectPclRop(rig.pdev.get(), &rig.out, 252);
  RestoreGraphicsStateAfterOverlay(rig.pdev.get(), &rig.out);
  SelectPclRop(rig.pdev.get(), &rig.out, 252);
  // The restore sends nothing itself. It makes the cached ROP stale, so the second 252, which
  // would otherwise be dropped as unchanged, goes out.
  EXPECT_EQ(Texts(rig.Take()), Expect("ESC*l252O ESC*l252O"));
}

}  // namespace
