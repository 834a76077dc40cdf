// The requests that edit one watermark of the printer's list, named by the
// "pclid" of the request node's parent (grandparent for the font's
// properties): each field read into the tree and written back into the
// sheet's list, which reaches printer data at the commit.
#include <gtest/gtest.h>

#include <string>

#include "listbytes.h"
#include "pclui/request/routines2.h"
#include "tests/pclui_request/requestrig.h"

namespace {

// Apart from the outline, the starting values differ from what the read test stores: inch against
// metric, blue against red, Courier against Arial, _36 against _72. A request that does nothing is
// therefore noticed. Node 2 has no pclid on purpose, for the request that cannot find its
// watermark.
const char kTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "PrinterSpec\n"
    "  Watermarks\n"
    "    1\n"
    "      pclid: short 3\n"
    "      wmId: string\n"
    "      Origin: string\n"
    "      resId: string\n"
    "      Angle: short 0\n"
    "      Units: option inch\n"
    "        Options\n"
    "          inch\n"
    "          metric\n"
    "      X: short 0\n"
    "      Y: short 0\n"
    "      Color: option blue\n"
    "        Options\n"
    "          red\n"
    "            COLORREF: color 0xFF\n"
    "          blue\n"
    "            COLORREF: color 0xFF0000\n"
    "      Intensity: short 0\n"
    "      Font: option Courier\n"
    "        Options\n"
    "          Arial\n"
    "          Courier\n"
    "        Bold: option off\n"
    "          Options\n"
    "            on\n"
    "            off\n"
    "        Outline: option off\n"
    "          Options\n"
    "            on\n"
    "            off\n"
    "        Strikeout: option off\n"
    "          Options\n"
    "            on\n"
    "            off\n"
    "        CharSet: option western\n"
    "          Options\n"
    "            western: short 0\n"
    "            greek: short 161\n"
    "        Size: option _36\n"
    "          Options\n"
    "            _36: short 36\n"
    "            _72: short 72\n"
    "    2\n"
    "      wmId: string\n";

// The neighbour in the list. It must survive the edits of watermark 3 unchanged, and its name
// serves as the taken one.
WmFields Other() {
  WmFields w;
  w.id = 5;
  w.name = "Other";
  w.text = "X";
  return w;
}

class WatermarkEditTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    OpenModel(0);
    StartEngine(kTree);
  }
  // Puts the watermark to be edited first and the neighbour second. This has to come before the
  // first request of a test, which works on the list in printer data.
  void Store(const WmFields& first) {
    const Bytes list = Cat({WmRecord(first), WmRecord(Other())});
    ASSERT_EQ(SetPrinterDataA(printer_, "Watermark", REG_BINARY, list.data(), static_cast<DWORD>(list.size())),
              ERROR_SUCCESS);
  }
  // Changes the selection in the tree alone; the watermark's record follows with the UIREQ_SET
  // sent afterwards.
  void Choose(const char16_t* path, const char16_t* name) {
    UINODE* node = At(path);
    ASSERT_NE(node, nullptr);
    std::u16string option = std::u16string(u".\\Options\\") + name;
    ASSERT_EQ(node->Value()->SetOption(node->Find(option.c_str())), 0);
  }
  // The list the commit stores: the other watermark first, then the edited
  // one (an edit replaces the record by appending it anew).
  Bytes Committed(const WmFields& edited) {
    // Performs the commit as well as building the expected bytes, so a test calls it once, after
    // its last edit.
    EXPECT_EQ(CommitWatermarkEdits(context_), static_cast<DWORD>(ERROR_SUCCESS));
    return Cat({WmRecord(Other()), WmRecord(edited)});
  }
};

TEST_F(WatermarkEditTest, EveryFieldReadsIntoTheTree) {
  WmFields w;
  w.id = 3;
  // 401 is just above the 400 that switching bold off writes, so it tests the edge between the
  // two. 161 is the value of the greek option.
  w.weight = 401;
  w.charSet = 161;
  Store(w);
  // The stored units are converted on the way: an angle of 450 reads as 45, a height of 1440 as 72
  // points (20 to the point), and a stored intensity of 25 as 75, the rest to 100. Options are
  // matched by value, so colour 0xFF selects red.
  const struct {
    LONG code;
    const char16_t* path;
    const char* value;
  } rows[] = {
      {1870, u"\\PrinterSpec\\Watermarks\\1\\wmId", "string Draft"},
      {1875, u"\\PrinterSpec\\Watermarks\\1\\Origin", "string admin"},
      {1880, u"\\PrinterSpec\\Watermarks\\1\\resId", "string DRAFT"},
      {1890, u"\\PrinterSpec\\Watermarks\\1\\Angle", "short 45"},
      {1900, u"\\PrinterSpec\\Watermarks\\1\\Units", "option metric"},
      {1910, u"\\PrinterSpec\\Watermarks\\1\\X", "short 10"},
      {1920, u"\\PrinterSpec\\Watermarks\\1\\Y", "short -20"},
      {1930, u"\\PrinterSpec\\Watermarks\\1\\Color", "option red"},
      {1940, u"\\PrinterSpec\\Watermarks\\1\\Intensity", "short 75"},
      {1950, u"\\PrinterSpec\\Watermarks\\1\\Font", "option Arial"},
      {1960, u"\\PrinterSpec\\Watermarks\\1\\Font\\Size", "option _72"},
      {1970, u"\\PrinterSpec\\Watermarks\\1\\Font\\CharSet", "option greek"},
      // A stored weight of 401 is bold.
      {1980, u"\\PrinterSpec\\Watermarks\\1\\Font\\Bold", "option on"},
      {2010, u"\\PrinterSpec\\Watermarks\\1\\Font\\Outline", "option off"},
      {2020, u"\\PrinterSpec\\Watermarks\\1\\Font\\Strikeout", "option on"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Send(row.code, UIREQ_GET, row.path), 0) << row.code;
    EXPECT_EQ(ValueAt(row.path), row.value) << row.code;
  }
  EXPECT_EQ(Send(1890, UIREQ_ACTION, u"\\PrinterSpec\\Watermarks\\1\\Angle"), E_INVALIDARG);
  // The origin can be read but not set, and the set answers 1 without touching the list.
  EXPECT_EQ(Send(1875, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\Origin"), 1);
  // Without a "pclid" beside it a request is not done.
  EXPECT_EQ(Send(1870, UIREQ_GET, u"\\PrinterSpec\\Watermarks\\2\\wmId"), 1);
  // Neither the reads nor the refused requests may leave an edit behind, or the commit would
  // rewrite the list for nothing.
  EXPECT_FALSE(HaveWatermarkEdits(context_));
}

TEST_F(WatermarkEditTest, SetsChangeOneFieldOfTheRecord) {
  WmFields w;
  w.id = 3;
  Store(w);
  // The sets are sent one after another against the same record, so a later one must build on the
  // earlier ones and not on the copy in printer data.
  ASSERT_EQ(At(u"\\PrinterSpec\\Watermarks\\1\\Intensity")->Value()->SetShort(60), 0);
  EXPECT_EQ(Send(1940, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\Intensity"), 0);
  Choose(u"\\PrinterSpec\\Watermarks\\1\\Font\\Bold", u"off");
  EXPECT_EQ(Send(1980, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\Font\\Bold"), 0);
  Choose(u"\\PrinterSpec\\Watermarks\\1\\Font\\Size", u"_36");
  EXPECT_EQ(Send(1960, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\Font\\Size"), 0);
  Choose(u"\\PrinterSpec\\Watermarks\\1\\Color", u"blue");
  EXPECT_EQ(Send(1930, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\Color"), 0);
  Choose(u"\\PrinterSpec\\Watermarks\\1\\Units", u"inch");
  EXPECT_EQ(Send(1900, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\Units"), 0);
  ASSERT_EQ(At(u"\\PrinterSpec\\Watermarks\\1\\Angle")->Value()->SetShort(30), 0);
  EXPECT_EQ(Send(1890, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\Angle"), 0);
  // The outline cannot be set: nothing changes.
  Choose(u"\\PrinterSpec\\Watermarks\\1\\Font\\Outline", u"on");
  // The request answers 0 although it stores nothing; the comparison after the commit proves that
  // the record has no trace of the outline.
  EXPECT_EQ(Send(2010, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\Font\\Outline"), 0);
  EXPECT_EQ(ValueAt(u"\\DeviceContext\\SettingsChanged"), "bool 1");
  EXPECT_EQ(PrinterValue("Watermark"), Cat({WmRecord(w), WmRecord(Other())})) << "stored before the commit";
  // The reverse conversions: intensity 60 is stored as 100 - 60 = 40, bold off as weight 400, 36
  // points as 36 * 20 = 720, and 30 degrees as 300.
  w.intensity = 40;
  w.weight = 400;
  w.height = 720;
  w.colour = 0xFF0000;
  w.units = 0;
  w.angle = 300;
  // The commit needs a statement of its own: C++ does not fix the order in which macro or function
  // arguments are evaluated, so PrinterValue could otherwise be read first.
  const Bytes expected = Committed(w);
  EXPECT_EQ(PrinterValue("Watermark"), expected);
}

TEST_F(WatermarkEditTest, RenamingToATakenNameChangesNothingAndAnEmptyTextStoresNothing) {
  WmFields w;
  w.id = 3;
  Store(w);
  // Differs from the neighbour's "Other" only in case, so names are compared without regard to it.
  // The request answers 0 even though the rename is dropped.
  ASSERT_EQ(At(u"\\PrinterSpec\\Watermarks\\1\\wmId")->Value()->SetString(u"other"), 0);
  EXPECT_EQ(Send(1870, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\wmId"), 0);
  ASSERT_EQ(At(u"\\PrinterSpec\\Watermarks\\1\\resId")->Value()->SetString(u""), 0);
  EXPECT_EQ(Send(1880, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\resId"), 0);
  EXPECT_FALSE(HaveWatermarkEdits(context_));
  // A free name is taken, cut to the list's 64-byte field.
  const std::u16string longName(80, u'n');
  ASSERT_EQ(At(u"\\PrinterSpec\\Watermarks\\1\\wmId")->Value()->SetString(longName.c_str()), 0);
  EXPECT_EQ(Send(1870, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\wmId"), 0);
  // Of the 80 characters 63 remain, since the 64th byte of the field holds the terminating zero.
  w.name = std::string(63, 'n');
  const Bytes expected = Committed(w);
  EXPECT_EQ(PrinterValue("Watermark"), expected);
}

TEST_F(WatermarkEditTest, ATypedNameIsTrimmedAndOneThatBreaksPathsRefused) {
  WmFields w;
  w.id = 3;
  Store(w);
  // A backslash separates the parts of a node path, so such a name could not be addressed in the
  // tree. Unlike a taken name, it is answered with 1.
  ASSERT_EQ(At(u"\\PrinterSpec\\Watermarks\\1\\wmId")->Value()->SetString(u"a\\b"), 0);
  EXPECT_EQ(Send(1870, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\wmId"), 1);
  // Trimming leaves nothing of a name made of spaces, which is refused in the same way.
  ASSERT_EQ(At(u"\\PrinterSpec\\Watermarks\\1\\wmId")->Value()->SetString(u"   "), 0);
  EXPECT_EQ(Send(1870, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\wmId"), 1);
  EXPECT_FALSE(HaveWatermarkEdits(context_));
  // Leading and trailing spaces go before the name is stored: "  Final " becomes "Final".
  ASSERT_EQ(At(u"\\PrinterSpec\\Watermarks\\1\\wmId")->Value()->SetString(u"  Final "), 0);
  EXPECT_EQ(Send(1870, UIREQ_SET, u"\\PrinterSpec\\Watermarks\\1\\wmId"), 0);
  w.name = "Final";
  const Bytes expected = Committed(w);
  EXPECT_EQ(PrinterValue("Watermark"), expected);
}

}  // namespace
