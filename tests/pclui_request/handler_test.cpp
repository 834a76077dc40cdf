// RequestHandler's own answers: the information requests, the refusals of
// a record without context or node, a code that no row names, and the data
// file name they are built from.
#include <string>

#include "tests/pclui_request/requestrig.h"
#include "tests/support/spooltest.h"
#include "win/time.h"

namespace {

class HandlerTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    OpenModel(1);
    StartEngine(std::string(kBaseTree));
  }
  // A second printer whose driver's data file is `dataFile`, whose handle
  // the context then uses for the data-file requests.
  void UseDataFile(const char16_t* dataFile) {
    other_ = InstallPrinterOf(u"Tvr Data File", u"Tvr Data File Driver", u"VJKEW2DD.DLL", dataFile, u"VJKEW2DA.DLL");
    ASSERT_NE(other_, nullptr);
    saved_ = context_->printer;
    context_->printer = other_;
  }
  void TearDown() override {
    if (other_ != nullptr) {
      context_->printer = saved_;
      ClosePrinter(other_);
    }
    RequestTest::TearDown();
  }
  HANDLE other_ = nullptr;
  HANDLE saved_ = nullptr;
};

const std::string kDriverDir = "C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\";

TEST_F(HandlerTest, InformationRequestsOfTheDocumentSheet) {
  struct Row {
    LONG code;
    std::string value;
  };
  const Row rows[] = {
      {0, "string " + kDriverDir + "TVRTEST.XML"},
      {1, "string Printer1"},
      {2, "string DocProps"},
      {3, "string " + kDriverDir + "VJKEW2UI.JS"},
      {4, "string " + kDriverDir + "TVRTEST.RES"},
      {5, "long " + std::to_string(static_cast<LONG>(reinterpret_cast<ULONG_PTR>(printer_)))},
      {20, "long 2"},
      {30, "long 1"},  // a letter before the extension counts as generation 1
      {40, "long 1"},  // code page 1252
      {50, "long 2"},  // the "VJ" build
  };
  for (const Row& row : rows) {
    for (DWORD direction : {UIREQ_GET, UIREQ_SET}) {
      EXPECT_EQ(Send(row.code, direction, u"\\Info"), 0) << row.code;
      EXPECT_EQ(ValueAt(u"\\Info"), row.value) << row.code << " direction " << direction;
    }
  }
}

TEST_F(HandlerTest, SheetKindAndInterfaceGeneration) {
  context_->deviceSheet = 1;
  EXPECT_EQ(Send(2, UIREQ_GET, u"\\Info"), 0);
  EXPECT_EQ(ValueAt(u"\\Info"), "string PrintProps");
  struct Row {
    const char16_t* file;
    const char* xml;
    LONG generation;
  };
  const Row rows[] = {
      {u"VJKEW2D3.DAT", "VJKEW2D3.XML", 4},
      {u"VJKEW2D1.DAT", "VJKEW2D1.XML", 1},
      {u"VJKEW2D0.DAT", "VJKEW2D0.XML", 1},  // below 1 counts as 1
      {u"VJKEW2D9.DAT", "VJKEW2D9.XML", 256},
  };
  for (const Row& row : rows) {
    if (other_ != nullptr) {
      context_->printer = saved_;
      DeletePrinter(other_);
      ClosePrinter(other_);
      other_ = nullptr;
    }
    UseDataFile(row.file);
    EXPECT_EQ(Send(30, UIREQ_GET, u"\\Info"), 0);
    EXPECT_EQ(ValueAt(u"\\Info"), "long " + std::to_string(row.generation)) << Narrow(row.file);
    EXPECT_EQ(Send(0, UIREQ_GET, u"\\Info"), 0);
    EXPECT_EQ(ValueAt(u"\\Info"), "string " + kDriverDir + row.xml);
  }
}

TEST_F(HandlerTest, CodePageBits) {
  struct Row {
    UINT codePage;
    LONG bit;
  };
  const Row rows[] = {{932, 64}, {936, 512}, {949, 128}, {950, 256}, {1250, 2}, {1251, 4},
                      {1253, 8}, {1254, 16}, {1257, 32}, {1252, 1},  {437, 1}};
  for (const Row& row : rows) {
    ASSERT_TRUE(PlatSetACP(row.codePage)) << row.codePage;
    EXPECT_EQ(Send(40, UIREQ_GET, u"\\Info"), 0);
    EXPECT_EQ(ValueAt(u"\\Info"), "long " + std::to_string(row.bit)) << row.codePage;
  }
  PlatSetACP(1252);
}

TEST_F(HandlerTest, UnreadableDataFileGivesEmptyNames) {
  context_->printer = nullptr;
  EXPECT_EQ(Send(0, UIREQ_GET, u"\\Info"), 0);
  EXPECT_EQ(ValueAt(u"\\Info"), "string ");
  EXPECT_EQ(Send(4, UIREQ_GET, u"\\Info"), 0);
  EXPECT_EQ(ValueAt(u"\\Info"), "string ");
  // Ten failed tries and no time spent sleeping between them (on the
  // virtual clock, which a Sleep or a timed wait would move).
  WCHAR buffer[MAX_PATH] = {u'x'};
  PlatClockUseVirtual(TRUE);
  const DWORD before = GetTickCount();
  EXPECT_EQ(GetDataFileName(context_, buffer), 0);
  EXPECT_EQ(GetTickCount(), before);
  PlatClockUseVirtual(FALSE);
  EXPECT_EQ(buffer[0], 0);
  context_->printer = printer_;
  EXPECT_EQ(GetDataFileName(context_, buffer), 1);
  EXPECT_EQ(Narrow(buffer), kDriverDir + "TVRTEST.PPD");
}

TEST_F(HandlerTest, RefusalsTouchNothing) {
  PutRecWord(3, 6, 7);
  // A code that no row names.
  EXPECT_EQ(Send(1035, UIREQ_GET, u"\\Info"), 1);
  EXPECT_EQ(Send(99999, UIREQ_SET, u"\\Info"), 1);
  // No node (a path the tree does not have).
  EXPECT_EQ(Send(100, UIREQ_GET, u"\\Nowhere"), 1);
  EXPECT_EQ(Send(1, UIREQ_GET, u"\\Nowhere"), 1);
  // A context whose self pointers do not point at it.
  context_->self = nullptr;
  EXPECT_EQ(Send(1, UIREQ_GET, u"\\Info"), 1);
  context_->self = context_;
  UIREQUEST none{1, UIREQ_GET, nullptr, At(u"\\Info")};
  EXPECT_EQ(RequestHandler(&none), 1);
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(RecWord(3, 6), 7);
}

}  // namespace
