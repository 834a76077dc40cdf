// Tests of the job-time PostScript: the text-stamp forms and the fax cover
// page sent through PASSTHROUGH, checked against bytes worked out by hand and
// run by Ghostscript after our procset, and the GDI text drawn with them as
// the recording graphics DLL saw it.
#include "psui/events/jobtext.h"

#include <cstring>
#include <string>
#include <vector>

#include "evtest.h"
#include "gsparse.h"
#include "psui/core/prtdata.h"
#include "psui/events/devdata.h"

namespace {

// The fixture's default paper, US Letter, at 600 dpi: 8.5 x 11 inches is 5100 x 6600 pixels.
constexpr char kFormHead1[] =
    "\nuserdict /TvrSimpleText1 7 dict dup begin put \n/FormType 1 def \n/Matrix [1 0 0 1 0 0] def \n"
    "/BBox [0 6600 5100 0] def \n/PaintProc { \n";
// Differs from the first head in the form's name alone. The first form carries the first page's
// stamp, the second that of the other pages.
constexpr char kFormHead2[] =
    "\nuserdict /TvrSimpleText2 7 dict dup begin put \n/FormType 1 def \n/Matrix [1 0 0 1 0 0] def \n"
    "/BBox [0 6600 5100 0] def \n/PaintProc { \n";
// Opens the NTPSOct95 dictionary, which the end in kSetupEnd closes again, so the two must stay
// paired.
constexpr char kSetupHead[] = "\nNTPSOct95 begin\n\n%QKBeginSimpleTextSetup\n";
// execform leaves the form dictionary on the stack for PaintProc, and the pop removes it. The rest
// closes the procedure and then the dictionary opened in the head.
constexpr char kFormEnd[] = "pop } def end \n";
constexpr char kSetupEnd[] = "%QKEndSimpleTextSetup\nend\n\n";

class JobTextTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    StartJob();
    // A copy, so tests can change names and stores without touching the DEVDATA that the fake
    // answers with.
    dm_ = *JobRecord();
    dm_.dm.dmPrintQuality = 600;
  }
  // Stores stamps in the printer's list, each a token string.
  void StoreStamps(const std::vector<std::u16string>& tokens) {
    PutDword(printer_, u"Number of Watermark Strings", static_cast<DWORD>(tokens.size()));
    for (size_t i = 0; i < tokens.size(); ++i) {
      // The stored values are numbered from 1, while the vector starts at 0.
      const std::string value = "Watermark" + std::to_string(i + 1);
      PutData(printer_, std::u16string(value.begin(), value.end()).c_str(), REG_SZ, WideBytes(tokens[i]));
    }
  }
  // Both names are looked up in the printer's list, the one StoreStamps fills. The fields adjoin:
  // 420 + 80 bytes = 500.
  void Name(const std::u16string& first, const std::u16string& other) {
    PutWideField(&dm_, 420, first, 40);
    PutWideField(&dm_, 500, other, 40);
    dm_.stampFirstStore = 1;
    dm_.stampOtherStore = 1;
  }
  std::vector<int> Codes() const { return fake_.Codes(); }
  PSDEVMODE dm_{};
  // All zero means that the imageable origin is at the corner of the sheet, unless a test sets it.
  DWORD values_[32] = {};
};

// A name used for both pages is drawn once in the pass before the forms, then once in each form,
// which makes three texts. The 19s are two for the opening, two for each form and one for the
// close.
TEST_F(JobTextTest, TwoStampsOfOneNameGiveOneDrawingPassAndTwoForms) {
  StoreStamps({u"DRAFT,Arial,0,0,720,0,0,0,0,0,0,0,0,255,50,0,DRAFT"});
  Name(u"DRAFT", u"DRAFT");
  SimpleTextSetup(&dm_, values_, printer_, hdc_);
  EXPECT_EQ(Codes(), (std::vector<int>{19, 19, 5001, 5002, 5002, 19, 19, 19, 19, 5001, 19, 5009}));
  EXPECT_EQ(fake_.passthrough, std::string(kSetupHead) + kFormHead1 + kFormEnd + kFormHead2 + kFormEnd + kSetupEnd);
  // The flags of the brackets, in order: forms on, pass on, pass off, forms off.
  std::vector<DWORD> flags;
  // The first DWORD of each bracket's input is its switch, 1 for on and 0 for off.
  for (const EscapeCall& e : fake_.escapes) {
    if (e.code == 5001 || e.code == 5002) flags.push_back(Le32(e.in.data(), 0));
  }
  EXPECT_EQ(flags, (std::vector<DWORD>{1, 1, 0, 0}));
  ASSERT_EQ(fake_.texts.size(), 3u);
  for (const TextCall& t : fake_.texts) EXPECT_EQ(t.text, u"DRAFT");
}

TEST_F(JobTextTest, TheSetupRunsInGhostscript) {
  StoreStamps({u"DRAFT,Arial,0,0,720,0,0,0,0,0,0,0,0,255,50,0,DRAFT", u"COPY,Arial,2,0,480,45,0,0,0,0,0,0,0,0,100,0,COPY"});
  Name(u"DRAFT", u"COPY");
  SimpleTextSetup(&dm_, values_, printer_, hdc_);
  // Defining a form only stores its PaintProc. Executing both forms runs the procedures, so that
  // an unknown name or a stack fault in them shows too.
  const std::string shown = "NTPSOct95 begin TvrSimpleText1 execform TvrSimpleText2 execform end\n";
  std::string log;
  EXPECT_TRUE(GsRuns(kTestProcset + fake_.passthrough + shown, &log)) << log << fake_.passthrough;
  // A fault in a fragment shows: a form left open is refused.
  EXPECT_FALSE(GsRuns(kTestProcset + std::string(kSetupHead) + kFormHead1 + kSetupEnd, &log));
}

TEST_F(JobTextTest, NamesThatAreNoneOrUnknownSendNothing) {
  StoreStamps({u"DRAFT,Arial,0,0,720,0,0,0,0,0,0,0,0,255,50,0,DRAFT"});
  Name(u"(None)", u"(None)");
  SimpleTextSetup(&dm_, values_, printer_, hdc_);
  EXPECT_TRUE(fake_.escapes.empty());
  // A name not in the list still frames the setup but draws no text.
  Name(u"GONE", u"(None)");
  SimpleTextSetup(&dm_, values_, printer_, hdc_);
  // The list was not cleared in between, but the first call sent nothing, so these bytes all come
  // from the second.
  EXPECT_EQ(fake_.passthrough, std::string(kSetupHead) + kFormHead1 + kFormEnd + kSetupEnd);
  EXPECT_TRUE(fake_.texts.empty());
}

// The 14th field is the red part and the 15th the intensity in percent. At 50 a part of 0 moves
// halfway to 255, which is 127.5 and expected as 128, while a part of 255 stays.
TEST_F(JobTextTest, TheFormsTextIsLightenedByItsIntensity) {
  struct Row {
    const char* name;
    const char16_t* tokens;
    COLORREF form;
  };
  const Row rows[] = {
      {"intensity 100 keeps the colour", u"S,Arial,0,0,720,0,0,0,0,0,0,0,0,255,100,0,S", RGB(255, 0, 0)},
      {"intensity 0 is white", u"S,Arial,0,0,720,0,0,0,0,0,0,0,0,255,0,0,S", RGB(255, 255, 255)},
      {"intensity 50 of red", u"S,Arial,0,0,720,0,0,0,0,0,0,0,0,255,50,0,S", RGB(255, 128, 128)},
      {"intensity 50 of black", u"S,Arial,0,0,720,0,0,0,0,0,0,0,0,0,50,0,S", RGB(128, 128, 128)},
  };
  for (const Row& row : rows) {
    fake_.texts.clear();
    StoreStamps({row.tokens});
    Name(u"S", u"(None)");
    // An unusual colour, so the checks can tell text drawn in the context's own colour and see
    // that this colour is put back.
    SetTextColor(hdc_, RGB(1, 2, 3));
    SimpleTextSetup(&dm_, values_, printer_, hdc_);
    ASSERT_EQ(fake_.texts.size(), 2u) << row.name;
    EXPECT_EQ(fake_.texts[0].colour, RGB(1, 2, 3)) << row.name << ": the first pass draws as the context is";
    EXPECT_EQ(fake_.texts[1].colour, row.form) << row.name;
    EXPECT_EQ(GetTextColor(hdc_), RGB(1, 2, 3)) << row.name;
  }
}

// The 13th field is 1 here. It adds a pair of 5004 between the form's two 19s, so the outline
// applies to the form's text and not to the first pass.
TEST_F(JobTextTest, AnOutlinedStampIsBracketedInItsForm) {
  StoreStamps({u"O,Arial,0,0,720,0,0,0,0,0,0,0,1,0,100,0,O"});
  Name(u"O", u"(None)");
  SimpleTextSetup(&dm_, values_, printer_, hdc_);
  EXPECT_EQ(Codes(), (std::vector<int>{19, 19, 5001, 5002, 5002, 19, 5004, 5004, 19, 5001, 19, 5009}));
}

TEST_F(JobTextTest, UnderCodePage936TheStampsAreDrawnInTextUnits) {
  StoreStamps({u"S,Arial,0,0,720,0,0,0,0,0,0,0,0,0,100,0,S"});
  Name(u"S", u"(None)");
  ASSERT_TRUE(PlatSetACP(936));
  // Set to a mode other than MM_TEXT so that both the switch for drawing and the return to the
  // caller's mode can be seen.
  SetMapMode(hdc_, MM_LOMETRIC);
  SimpleTextSetup(&dm_, values_, printer_, hdc_);
  ASSERT_EQ(fake_.texts.size(), 2u);
  for (const TextCall& t : fake_.texts) EXPECT_EQ(t.mapMode, MM_TEXT);
  EXPECT_EQ(GetMapMode(hdc_), MM_LOMETRIC);
  // The code page would otherwise stay at 936 for the tests that follow in this process.
  PlatSetACP(1252);
}

TEST_F(JobTextTest, AStampIsCentredOnThePageShiftedByItsPosition) {
  // Unturned, the run's top left lies half its extent before the centre;
  // a custom position moves it by tenths of a millimetre (metric) or of an
  // inch, and the imageable origin moves it back.
  StoreStamps({u"C,Arial,0,0,720,0,0,0,0,0,0,0,0,0,100,0,C", u"M,Arial,0,0,720,0,1,100,50,1,0,0,0,0,100,0,M",
               u"I,Arial,0,0,720,0,1,10,0,0,0,0,0,0,100,0,I"});
  // The values are points in 256ths: 12 points at 600 dpi are 12 / 72 * 600 = 100 pixels, and 24
  // points are 200. These are the amounts taken off below.
  values_[kStampValueImageX] = 12 * 256;
  values_[kStampValueImageY] = 24 * 256;
  struct Row {
    const char* name;
    const char16_t* stamp;
    int dx, dy;
  };
  // 100 tenths of a millimetre are 10 / 25.4 * 600 = 236 pixels, 50 tenths are 118, and 10 tenths
  // of an inch are 600.
  const Row rows[] = {{"centred", u"C", 0, 0}, {"10 mm right, 5 mm down", u"M", 236, 118}, {"1 inch right", u"I", 600, 0}};
  for (const Row& row : rows) {
    fake_.texts.clear();
    Name(row.stamp, u"(None)");
    SimpleTextSetup(&dm_, values_, printer_, hdc_);
    ASSERT_EQ(fake_.texts.size(), 2u) << row.name;
    SIZE extent{};
    // The stamp's 720 is a size in tenths of a point: 72 points are one inch, 600 pixels.
    // Measuring with the same font in the same context avoids fixed glyph sizes in the test.
    HFONT font = CreateFontW(-600, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    HGDIOBJ old = SelectObject(hdc_, font);
    GetTextExtentPoint32W(hdc_, row.stamp, 1, &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(hdc_, &metrics);
    SelectObject(hdc_, old);
    DeleteObject(font);
    // For the centred stamp this is 2550 - 100 = 2450, less half the width of the text.
    EXPECT_EQ(fake_.texts[0].x, 5100 / 2 + row.dx - 100 - extent.cx / 2) << row.name;
    // The position worked out is the top of the text, and the ascent moves it down to the baseline
    // that the fake records.
    EXPECT_EQ(fake_.texts[0].baseline, 6600 / 2 + row.dy - 200 - extent.cy / 2 + metrics.tmAscent) << row.name;
  }
}

// Adds a UIDATA with a recipient's name and number, the cover page switched on and all three of
// its low flag bits set.
class CoverPageTest : public JobTextTest {
 protected:
  void SetUp() override {
    JobTextTest::SetUp();
    uidata_ = FillUiData(printer_, nullptr);
    ASSERT_NE(uidata_, nullptr);
    uidata_->devMode.dm.dmPrintQuality = 600;
    BYTE* fax = uidata_->devMode.faxInfo;
    // The name takes 31 units, 62 bytes, so the fax number starts at 62.
    PutWideField(fax, 0, u"Ann Reader", 31);
    PutWideField(fax, 62, u"555 0101", 61);
    const DWORD on = 1, flags = 0x7;
    std::memcpy(fax + 228, &on, 4);
    std::memcpy(fax + 232, &flags, 4);
  }
  void TearDown() override {
    // Must come before the base fixture takes down the printer and modules from which the UIDATA
    // was filled.
    if (uidata_ != nullptr) DestroyUiData(uidata_);
    JobTextTest::TearDown();
  }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> out;
    for (const TextCall& t : fake_.texts) out.push_back(t.text);
    return out;
  }
  UIDATA* uidata_ = nullptr;
};

// The arguments are the position, the font size and the page count. The count, 7 here, is printed
// when statusdict has no pagesprinted. The matrix has -33 because the page's y axis runs
// downwards.
TEST_F(CoverPageTest, ThePageCountCodeAsBytes) {
  EXPECT_EQ(CoverPageCountCode(120, 340, 33, 7),
            "120 340 moveto \ngs\n0 0[33 0 0 -33 0 0] /Helvetica MF\n/strPP 10 string def \nstatusdict "
            "/pagesprinted known \n {statusdict begin pagesprinted strPP cvs show end} {7 strPP cvs show} ifelse "
            "\ngr\ncurrentdict /strPP undef \n");
}

TEST_F(CoverPageTest, ThePageIsDrawnAndItsPostScriptRunsInGhostscript) {
  // The user's key is there (the settings store made it) without cover texts.
  HKEY key = nullptr;
  ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
  RegCloseKey(key);
  ComposeFaxCoverPage(hdc_, uidata_, 4);
  ASSERT_GE(fake_.passthrough.size(), std::strlen(kCoverPageMark));
  EXPECT_EQ(fake_.passthrough.substr(0, std::strlen(kCoverPageMark)),
            "%%Make this page the Fax Cover page: \n statusdict /setcoverpage known \n {statusdict begin true "
            "setcoverpage end} if \n");
  EXPECT_NE(fake_.passthrough.find("{4 strPP cvs show} ifelse"), std::string::npos);
  std::string log;
  // The count code uses gs, gr and MF, so the procset's dictionary has to be open around it.
  EXPECT_TRUE(GsRuns(kTestProcset + std::string("NTPSOct95 begin\n") + fake_.passthrough + "end\n", &log))
      << log << fake_.passthrough;
  const std::vector<std::u16string> texts = Texts();
  // Each label is followed by its value, and a missing value is still drawn as an empty text,
  // which keeps the positions in this list fixed.
  const std::vector<std::u16string> expected = {u"Fax", u"Pages including this one: ", u"To", u"Name: ",
                                                u"Ann Reader", u"Fax number: ", u"555 0101", u"From", u"Name: ",
                                                u"", u"Company: ", u"", u"Department: ", u"", u"Fax number: ",
                                                u"", u"Telephone: ", u"", u"E-mail: ", u"", u"Comments",
                                                u"" /* the comments, empty */};
  EXPECT_EQ(texts, expected);
}

TEST_F(CoverPageTest, WithoutItsFlagsOnlyTheLabelsAreDrawn) {
  // With the flags at 0 the nine values are left out, and 22 texts become 13.
  const DWORD none = 0;
  std::memcpy(uidata_->devMode.faxInfo + 232, &none, 4);
  ComposeFaxCoverPage(hdc_, uidata_, 1);
  const std::vector<std::u16string> expected = {u"Fax", u"Pages including this one: ", u"To", u"Name: ",
                                                u"Fax number: ", u"From", u"Name: ", u"Company: ", u"Department: ",
                                                u"Fax number: ", u"Telephone: ", u"E-mail: ", u"Comments"};
  EXPECT_EQ(Texts(), expected);
}

TEST_F(CoverPageTest, AMarkerNotTakenInFullDrawsNothingMore) {
  // The marker is longer than 10 bytes, so this answer looks like a write that was cut short.
  fake_.passthroughAnswer = 10;
  ComposeFaxCoverPage(hdc_, uidata_, 1);
  EXPECT_EQ(fake_.escapes.size(), 1u);
  EXPECT_TRUE(fake_.texts.empty());
}

TEST_F(CoverPageTest, TheSendersFieldsComeFromTheUsersCoverPageInfo) {
  HKEY key = nullptr;
  ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
  // The last field starts at 360 and has 600 units: 360 + 1200 = 1560 bytes.
  std::vector<BYTE> info(1560, 0);
  PutWideField(info.data(), 0, u"Sam Sender", 30);
  PutWideField(info.data(), 60, u"Tvr Ltd", 30);
  PutWideField(info.data(), 360, u"Two pages follow.", 600);
  RegSetValueExW(key, u"CoverPageInfo", 0, REG_BINARY, info.data(), static_cast<DWORD>(info.size()));
  RegCloseKey(key);
  ComposeFaxCoverPage(hdc_, uidata_, 1);
  const std::vector<std::u16string> texts = Texts();
  ASSERT_GE(texts.size(), 12u);
  // Counting from 0, the sender's name follows its label at 9 and the company at 11.
  EXPECT_EQ(texts[9], u"Sam Sender");
  EXPECT_EQ(texts[11], u"Tvr Ltd");
  EXPECT_EQ(texts.back(), u"Two pages follow.");
}

TEST_F(CoverPageTest, ACoverPageInfoThatCannotBeReadDrawsOnlyTheMarker) {
  HKEY key = nullptr;
  ASSERT_TRUE(GetPrtObjUserRegHandle(printer_, HKEY_CURRENT_USER, &key, TRUE));
  // A DWORD in place of the binary block. The marker has already gone out when this is found, so
  // one escape remains.
  const DWORD notTexts = 7;
  RegSetValueExW(key, u"CoverPageInfo", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&notTexts), sizeof notTexts);
  RegCloseKey(key);
  ComposeFaxCoverPage(hdc_, uidata_, 1);
  EXPECT_EQ(fake_.escapes.size(), 1u);
  EXPECT_TRUE(fake_.texts.empty());
}

}  // namespace
