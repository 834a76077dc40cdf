// Item 9 (user papers and printable forms of the forms database) and item 24
// (custom forms): the lists written from stores filled through the store
// functions and read back into empty ones, one element of each worked out by
// hand, the readers that add only what a printer lacks, the media keys of
// the automatic tray, and forms added only by those who may.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "byteorder.h"
#include "pclui/model/dcd/dvcfgpapers.h"
#include "pclui/model/lists/lists.h"
#include "pclui/model/papers/paperdesc.h"
#include "pclui/model/papers/paperforms.h"
#include "tests/pcldcd/extratables.h"
#include "win/sync.h"

namespace {

using DvCfgPapersTest = ExtraTablesTest;

// Scope bits given to Write and Apply, so that a block carries one kind of list at a time. They
// can be combined, as NothingToListWritesNoItem does with both.
constexpr DWORD kPaperScope = 0x20, kCustomFormScope = 0x100;
constexpr DWORD kUserPaperItem = 9, kCustomFormItem = 24;
const char* const kModel = kModels[1];  // custom sizes 3600-14040 x 6000-21600

// Starts from a zeroed record and copies at most one byte less than the name field, so a long name
// is cut and still ends with NUL. Papers made here are added from id 512 upwards.
USERPAPERREC UserPaper(const char* name, WORD width, WORD length, WORD flags = 0) {
  USERPAPERREC paper{};
  std::strncpy(paper.name, name, sizeof paper.name - 1);
  paper.paper = 256;
  paper.flags = flags;
  paper.width = width;
  paper.length = length;
  // The margins become the bytes 1 to 32, a pattern that is easy to recognise. UserPapersRoundTrip
  // expects the template's margins on the reading side, so sender margins that slipped through
  // would show at once.
  for (int i = 0; i < 32; ++i) paper.margins[i] = BYTE(i + 1);
  return paper;
}

// A measurement leaf {20, value, 1, 1200, unit}.
TreeNode Measure(DWORD id, DWORD value, DWORD unit = 37) {
  // The first dword is the leaf's own length, 20 bytes. With scale 1 and 1200 units the value is
  // already in 1200ths of an inch, so Measure(2, 6000) is a width of 5 inches. Another unit code
  // can be passed to build a leaf that yields no size.
  Bytes leaf(20);
  Put32Le(leaf.data(), 20);
  Put32Le(leaf.data() + 4, value);
  Put32Le(leaf.data() + 8, 1);
  Put32Le(leaf.data() + 12, 1200);
  Put32Le(leaf.data() + 16, unit);
  return Raw(id, leaf);
}

// The length (child 3) comes before the width (child 2), the same order that UserPapersRoundTrip
// demands of the writer. The arguments are still width first, so PaperElement("Wide", 14041, 9000)
// is 14041 wide.
TreeNode PaperElement(const char* name, DWORD width, DWORD length, DWORD unit = 37) {
  return Node(0x10000, {PclString(1, name), Measure(3, length, unit), Measure(2, width, unit), Num(4, 3)});
}

// Two levels use the tag 0x10000: the list chunk made here below item 9, and inside it each paper
// from PaperElement. Leaving out one level would give the reader a different structure.
Bytes PapersBlock(std::vector<TreeNode> elements) {
  return Block({Node(kUserPaperItem, {Node(0x10000, std::move(elements))})});
}

// The user papers of the printer by name, in list order.
std::vector<std::string> UserPaperNames(const std::string& printer) {
  // The names come back as one block of NUL-terminated strings closed by an empty string, so the
  // loop steps over each name and its NUL. The names are copied into the vector before the block
  // is released.
  LPSTR names = nullptr;
  EnumUserPapers(printer.c_str(), nullptr, &names, nullptr);
  std::vector<std::string> out;
  for (const char* at = names; at != nullptr && *at != '\0'; at += std::strlen(at) + 1) out.emplace_back(at);
  FreeListBlock(names);
  return out;
}

// A block that is too short gives an empty result instead of a read past its end, so the
// comparison with the expected bytes fails in an orderly way.
Bytes Slice(const Bytes& block, size_t at, size_t size) {
  if (block.size() < at + size) return Bytes();
  return Bytes(block.begin() + long(at), block.begin() + long(at + size));
}

// Each level adds 8 bytes before its content: the item tag lies at offset 8, the tag of the paper
// list at 16, and the first paper element begins at 24. The size check comes first because the two
// tag reads index the block directly. After that just the length of the fixture is compared.
TEST_F(DvCfgPapersTest, UserPaperBytesByHand) {
  ASSERT_NE(Install(u"Tvr Label", kModel), nullptr);
  USERPAPERREC label = UserPaper("Label", 6000, 9000);
  ASSERT_EQ(AddUserPaper(printerName_.c_str(), 512, &label), 512);
  const Bytes block = Write(Defaults(kModel), kPaperScope);
  ASSERT_GE(block.size(), 24u);
  EXPECT_EQ(Get32Le(&block[8]), kUserPaperItem);
  EXPECT_EQ(Get32Le(&block[16]), 0x10000u);
  const Bytes expected = Fixture("pcl_user_paper.hex");
  EXPECT_EQ(Slice(block, 24, expected.size()), expected);
}

// The margins a new user paper takes from the template of user sizes, its
// printable sizes rounded down to multiples of 4.
Bytes ExpectedMargins(const USERPAPERREC& model, WORD width, WORD length) {
  // The 32 bytes are four groups of four words: printable width, printable height, left and top.
  // Left and top stay as the template has them and the two sizes are worked out anew. With a left
  // of 100, a width of 4001 gives 4001 - 200 = 3801, rounded down to 3800.
  Bytes margins(model.margins, model.margins + 32);
  for (int v = 0; v < 4; ++v) {
    // Left and top are read as signed words, so a negative offset enlarges the printable size
    // instead of counting as a huge margin.
    const int left = SHORT(Get16Le(&margins[8 * v + 4])), top = SHORT(Get16Le(&margins[8 * v + 6]));
    // Groups 1 and 3 describe the sheet turned by 90 degrees, so width and length change places
    // there.
    const bool landscape = v == 1 || v == 3;
    Put16Le(&margins[8 * v], WORD(((landscape ? length : width) - 2 * left) / 4 * 4));
    Put16Le(&margins[8 * v + 2], WORD(((landscape ? width : length) - 2 * top) / 4 * 4));
  }
  return margins;
}

// Writes three papers from one printer and reads them into a second one without user papers. Name,
// size and flag 0x1000 must arrive; the remaining flags, the paper value and the margins come from
// the second printer's template.
TEST_F(DvCfgPapersTest, UserPapersRoundTrip) {
  ASSERT_NE(Install(u"Tvr From", kModel), nullptr);
  // Card has sizes that are no multiples of 4, which exercises the rounding in ExpectedMargins,
  // and it carries flag 0x1000. Banner lies exactly on the upper limits 14040 x 21600, so it shows
  // that the limits themselves are allowed.
  const USERPAPERREC papers[] = {UserPaper("Label", 6000, 9000), UserPaper("Card", 4001, 7003, 0x1000),
                                 UserPaper("Banner", 14040, 21600)};
  for (WORD i = 0; i < 3; ++i) ASSERT_EQ(AddUserPaper(printerName_.c_str(), WORD(512 + i), &papers[i]), 512 + i);
  const Bytes block = Write(Defaults(kModel), kPaperScope);
  // The decoded tree is held in a variable of its own because list points into it; decoding inside
  // the call to Child would leave the pointer dangling.
  const TreeNode listRoot = Decode(block);
  const TreeNode* list = Child(listRoot, kUserPaperItem);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(ChildIds(*list), std::vector<DWORD>{0x10000});
  ASSERT_EQ(list->children[0].children.size(), 3u);
  for (const TreeNode& element : list->children[0].children)
    EXPECT_EQ(ChildIds(element), (std::vector<DWORD>{1, 3, 2, 4}));

  ASSERT_NE(Install(u"Tvr To", kModel), nullptr);
  PCLDEVMODE dm = Defaults(kModel);
  USERPAPERREC model{};
  // Id 768 fetches the template of user sizes for this model. Its flags, paper value and margins
  // are what the loop below expects in the added papers.
  ASSERT_TRUE(GetFormNameAndSource(printerName_.c_str(), dm.modelRecord.paperTable, 768, &model,
                                   dm.modelRecord.modelClass));
  EXPECT_EQ(Apply(block, &dm, kPaperScope), 1);
  EXPECT_EQ(UserPaperNames(printerName_), (std::vector<std::string>{"Label", "Card", "Banner"}));
  for (const USERPAPERREC& sent : papers) {
    SCOPED_TRACE(sent.name);
    const WORD id = GetUserPaperIdByName(printerName_.c_str(), sent.name);
    USERPAPERREC got{};
    ASSERT_TRUE(GetUserPaper(printerName_.c_str(), id, &got));
    EXPECT_EQ(got.width, sent.width);
    EXPECT_EQ(got.length, sent.length);
    // Flag 0x1000 is compared with the sender and the other bits with the template, because the
    // two parts of the word have different origins.
    EXPECT_EQ(got.flags & 0x1000, sent.flags & 0x1000);
    EXPECT_EQ(got.flags & ~0x1000, model.flags & ~0x1000) << "the template's flags";
    EXPECT_EQ(got.paper, model.paper);
    EXPECT_EQ(Bytes(got.margins, got.margins + 32), ExpectedMargins(model, sent.width, sent.length));
  }
}

// A result of 1 does not mean that a paper was added: a name already present and a printer with no
// free id also give 1, with the list unchanged. An element that yields no usable name or size
// gives 0. Both the result and the names afterwards are therefore checked.
TEST_F(DvCfgPapersTest, UserPaperReaderAddsOnlyWhatIsMissing) {
  struct Row {
    const char* name;
    // Ids 512 to 519 are the eight places for user papers, so 8 here leaves no room for the ninth
    // paper of the block.
    int existing;  // user papers there before: Label, then P1 ... P7
    Bytes block;
    short result;
    std::vector<std::string> after;
  } rows[] = {
      {"name differing only in case", 1, PapersBlock({PaperElement("LABEL", 6000, 9000)}), 1, {"Label"}},
      {"unit code 35 gives no width", 0, PapersBlock({PaperElement("Inches", 6000, 9000, 35)}), 0, {}},
      {"wider than the widest custom size", 0, PapersBlock({PaperElement("Wide", 14041, 9000)}), 0, {}},
      {"shorter than the shortest", 0, PapersBlock({PaperElement("Short", 6000, 5999)}), 0, {}},
      {"no name", 0, PapersBlock({Node(0x10000, {Measure(3, 9000), Measure(2, 6000)})}), 0, {}},
      {"every id in use", 8, PapersBlock({PaperElement("Ninth", 6000, 9000)}), 1,
       {"Label", "P1", "P2", "P3", "P4", "P5", "P6", "P7"}},
      {"two of one new name: the first", 0,
       PapersBlock({PaperElement("Twin", 6000, 9000), PaperElement("twin", 7000, 9000)}), 1, {"Twin"}},
      {"a standard paper's name", 0, PapersBlock({PaperElement("A4", 9920, 14032)}), 1, {}},
      {"other element tags are skipped", 0,
       Block({Node(kUserPaperItem, {Node(0x10000, {Node(0x30000, {PclString(1, "Odd"), Measure(3, 9000),
                                                                  Measure(2, 6000)})})})}),
       0, {}},
  };
  int n = 0;
  for (const Row& row : rows) {
    // Each row gets a printer of its own, named by a letter, so papers added in one row cannot
    // influence the next. The first row uses Tvr Edge A.
    const std::u16string name = u"Tvr Edge " + std::u16string(1, char16_t(u'A' + n++));
    ASSERT_NE(Install(name.c_str(), kModel), nullptr);
    for (int i = 0; i < row.existing; ++i) {
      const std::string paper = i == 0 ? "Label" : "P" + std::to_string(i);
      USERPAPERREC record = UserPaper(paper.c_str(), 6000, 9000);
      ASSERT_EQ(AddUserPaper(printerName_.c_str(), WORD(512 + i), &record), 512 + i);
    }
    PCLDEVMODE dm = Defaults(kModel);
    EXPECT_EQ(Apply(row.block, &dm, kPaperScope), row.result) << row.name;
    EXPECT_EQ(UserPaperNames(printerName_), row.after) << row.name;
  }
  // The first of two papers of one new name keeps its size.
  USERPAPERREC twin{};
  // Tvr Edge G belongs to the seventh row, the one with the two twins. A row inserted before it
  // would move the letter and this check would look at the wrong printer. The second twin is 7000
  // wide, so 6000 proves that the first one was kept.
  ASSERT_TRUE(GetUserPaper("Tvr Edge G", GetUserPaperIdByName("Tvr Edge G", "Twin"), &twin));
  EXPECT_EQ(twin.width, 6000);
}

// A user form of 4 x 6 inches with a margin of 0.1 inch left and right and
// 0.2 inch top and bottom, in thousandths of a millimetre.
FORM_INFO_1W Ticket(const char16_t* name) {
  // The imageable area holds edges, not margins: right is 101600 - 2540 = 99060 and bottom is
  // 152400 - 5080 = 147320. The form merely points to the name, so the string must live as long as
  // the form is used; the callers pass literals.
  FORM_INFO_1W form{};
  form.Flags = FORM_USER;
  form.pName = const_cast<LPWSTR>(name);
  form.Size = {101600, 152400};
  form.ImageableArea = {2540, 5080, 99060, 147320};
  return form;
}

// The form is taken by value because AddFormW wants a pointer to writable bytes; this way a caller
// can pass the temporary from Ticket directly.
bool AddUserForm(HANDLE printer, FORM_INFO_1W form) { return AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form)); }

// The printer has no user papers, so the list of database forms, tag 0x20000, is the first thing
// inside item 9. Its first element begins at offset 24, as in UserPaperBytesByHand.
TEST_F(DvCfgPapersTest, DatabaseFormBytesByHand) {
  ASSERT_NE(Install(u"Tvr Forms", kModel), nullptr);
  ASSERT_TRUE(AddUserForm(printer_, Ticket(u"Ticket")));
  const Bytes block = Write(Defaults(kModel), kPaperScope);
  ASSERT_GE(block.size(), 24u);
  EXPECT_EQ(Get32Le(&block[8]), kUserPaperItem);
  EXPECT_EQ(Get32Le(&block[16]), 0x20000u);
  const Bytes expected = Fixture("pcl_database_form.hex");
  EXPECT_EQ(Slice(block, 24, expected.size()), expected);
}

// The form `name` of the forms database (zeros when missing).
FORM_INFO_1W StoredForm(HANDLE printer, const char16_t* name, bool* found) {
  // The first call passes no buffer and just learns the size needed; the second fills a buffer of
  // that size. The buffer is counted in dwords and rounded up, so 10 bytes would get 3 dwords. A
  // size of 0 means that the form was not found.
  DWORD needed = 0;
  GetFormW(printer, const_cast<LPWSTR>(name), 1, nullptr, 0, &needed);
  std::vector<DWORD> buffer(needed / 4 + 1);
  FORM_INFO_1W form{};
  *found = needed != 0 && GetFormW(printer, const_cast<LPWSTR>(name), 1, reinterpret_cast<LPBYTE>(buffer.data()),
                                   needed, &needed);
  // The copied structure still points to a name inside the local buffer, which is gone after the
  // return. Callers may use the sizes and the imageable area but not pName.
  if (*found) form = *reinterpret_cast<FORM_INFO_1W*>(buffer.data());
  return form;
}

// Works on one printer: its forms are written, deleted and read back. The sizes are whole tenths
// of an inch, which convert without loss, such as 2540 to 120 units of 1/1200 inch and back to
// 2540, so the comparison can be exact.
TEST_F(DvCfgPapersTest, DatabaseFormsRoundTrip) {
  ASSERT_NE(Install(u"Tvr Forms", kModel), nullptr);
  FORM_INFO_1W wide = Ticket(u"Wide Ticket");
  wide.Size.cx = 203200;  // 8 inches
  wide.ImageableArea.right = 200660;
  ASSERT_TRUE(AddUserForm(printer_, Ticket(u"Ticket")));
  ASSERT_TRUE(AddUserForm(printer_, wide));
  // A width of 800000 is about 37795 units of 1/1200 inch, far beyond the widest custom size of
  // 14040. AddFormW accepts the form, yet the written list must contain just the two tickets.
  FORM_INFO_1W tooBig = Ticket(u"Poster");
  tooBig.Size.cx = 800000;  // beyond the custom sizes: not a printable form
  tooBig.ImageableArea.right = 700000;
  ASSERT_TRUE(AddUserForm(printer_, tooBig));
  const Bytes block = Write(Defaults(kModel), kPaperScope);
  const TreeNode listRoot = Decode(block);
  const TreeNode* list = Child(listRoot, kUserPaperItem);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(ChildIds(*list), std::vector<DWORD>{0x20000});
  ASSERT_EQ(list->children[0].children.size(), 2u);

  // Without these deletions the forms would still be in the database, and the comparison below
  // would succeed even if the reader added nothing.
  ASSERT_TRUE(DeleteFormW(printer_, const_cast<LPWSTR>(u"Ticket")));
  ASSERT_TRUE(DeleteFormW(printer_, const_cast<LPWSTR>(u"Wide Ticket")));
  PCLDEVMODE dm = Defaults(kModel);
  EXPECT_EQ(Apply(block, &dm, kPaperScope), 1);
  for (const FORM_INFO_1W& sent : {Ticket(u"Ticket"), wide}) {
    bool found = false;
    const FORM_INFO_1W got = StoredForm(printer_, sent.pName, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(got.Size.cx, sent.Size.cx);
    EXPECT_EQ(got.Size.cy, sent.Size.cy);
    EXPECT_EQ(got.ImageableArea.left, sent.ImageableArea.left);
    EXPECT_EQ(got.ImageableArea.top, sent.ImageableArea.top);
    EXPECT_EQ(got.ImageableArea.right, sent.ImageableArea.right);
    EXPECT_EQ(got.ImageableArea.bottom, sent.ImageableArea.bottom);
  }
  // The forms were added under the machine-wide mutex of AddForm.
  BYTE descriptor[256];
  BOOL inherit = FALSE;
  EXPECT_GT(PlatMutexSecurity(u"Global\\TvrAddFormMutex_1", descriptor, sizeof descriptor, &inherit), 0u);
  // A form the printer has is left as it is.
  const Bytes again = Block({Node(kUserPaperItem, {Node(0x20000, {Node(0x20000, {PclString(1, "TICKET"), Num(2, 0),
                                                                                  Num(3, 4800), Num(4, 9000)})})})});
  // The block names the form in capitals and gives it a length of 9000, which would be 190500 in
  // the database. The stored length stays at 152400, so the name was matched without regard to
  // case and the existing form was not overwritten; the result is still 1.
  EXPECT_EQ(Apply(again, &dm, kPaperScope), 1);
  bool found = false;
  EXPECT_EQ(StoredForm(printer_, u"Ticket", &found).Size.cy, 152400);
}

// Runs a reader over the element chunks of `list` (a chunk {tag ...}) as the
// table walk does, with the chunk entered.
short RunReader(DVCFGREADER reader, const TreeNode& list, DVCFGCONTEXT* context) {
  // The list is encoded, attached to a stream and entered, so the reader starts inside the chunk
  // with its tag passed separately. The checks are EXPECT because ASSERT cannot be used in a
  // function that returns a value; after a failure the reader is still called.
  const Bytes bytes = EncodeTree(list);
  PTAGSTREAM s = nullptr;
  EXPECT_TRUE(TAGSTREAM_Create(&s));
  EXPECT_TRUE(TAGSTREAM_Attach(&s, GlobalCopy(bytes), DWORD(bytes.size())));
  DWORD tag = 0;
  EXPECT_TRUE(TAGSTREAM_EnterChunk(&s, &tag));
  const short result = reader(&s, context, tag, nullptr);
  TAGSTREAM_Free(&s);
  return result;
}

// The same list goes through the reader twice, first with the administer right refused and then
// with it granted. The refused run has to come first, since a form that is already there would
// hide whether the reader had added it.
TEST_F(DvCfgPapersTest, FormsAreAddedOnlyByAnAdministrator) {
  ASSERT_NE(Install(u"Tvr Forms", kModel), nullptr);
  PCLDEVMODE dm = Defaults(kModel);
  DVCFGCONTEXT context{};
  context.printerName = printerName_.c_str();
  context.printer = printer_;
  context.devmode = &dm;
  // The ticket in units of 1/1200 inch: child 3 is the width and 4 the length, 5 and 6 are the top
  // and bottom edges, 7 and 8 the left and right ones. For example the right edge 99060 is 4680.
  const TreeNode list = Node(0x20000, {Node(0x20000, {PclString(1, "Ticket"), Num(2, 0), Num(3, 4800), Num(4, 7200),
                                                      Num(5, 240), Num(6, 6960), Num(7, 120), Num(8, 4680)})});
  PlatSpoolerDenyAccess(nullptr, SERVER_ACCESS_ADMINISTER);
  // Clears the last error so that the access-denied code checked below cannot be left over from an
  // earlier call.
  SetLastError(0);
  EXPECT_EQ(RunReader(ReadDatabaseForms, list, &context), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  // Starts as true, so the check for false succeeds only if StoredForm really looked and found
  // nothing.
  bool found = true;
  StoredForm(printer_, u"Ticket", &found);
  EXPECT_FALSE(found);
  // A mask of 0 lifts the refusal. List and context are unchanged, so the missing right alone
  // explains why the first run added nothing.
  PlatSpoolerDenyAccess(nullptr, 0);
  EXPECT_EQ(RunReader(ReadDatabaseForms, list, &context), 1);
  StoredForm(printer_, u"Ticket", &found);
  EXPECT_TRUE(found);
}

// The overlays and text stamps of a printer, and its user paper Label.
void AddNamedThings(const std::string& printer, WORD labelId) {
  // An ASSERT that fails here leaves this helper but not the test that called it, so later
  // failures in such a test may be consequences. The caller chooses the id of Label so that two
  // printers can hold it under different ids.
  const WORD kind = 5;
  ASSERT_NE(AddMacroRecord(printer.c_str(), 5, "Logo", nullptr, &kind), 0);
  ASSERT_NE(AddMacroRecord(printer.c_str(), 6, "Seal", nullptr, &kind), 0);
  BYTE font[60] = {};
  ASSERT_NE(AddWatermarkRecord(printer.c_str(), 0, "Draft", "DRAFT", font, 0, nullptr), 0);
  ASSERT_NE(AddWatermarkRecord(printer.c_str(), 0, "Copy", "COPY", font, 0, nullptr), 0);
  USERPAPERREC label = UserPaper("Label", 6000, 9000);
  ASSERT_EQ(AddUserPaper(printer.c_str(), labelId, &label), labelId);
}

// The first two pairs are overlays and the last two are text stamps. Pairs that are not given stay
// zero, a null name leaves the name empty, and pairs after the fourth are ignored.
ASSOCFORMREC CustomForm(const char* name, WORD paper, std::vector<std::pair<const char*, WORD>> pairs = {}) {
  ASSOCFORMREC form{};
  std::strncpy(form.name, name, sizeof form.name - 1);
  form.paper = paper;
  for (size_t i = 0; i < pairs.size() && i < 4; ++i) {
    if (pairs[i].first != nullptr) std::strncpy(form.pairs[i].name, pairs[i].first, sizeof form.pairs[i].name - 1);
    form.pairs[i].option = pairs[i].second;
  }
  return form;
}

// Custom forms lie directly below item 24 with no list chunk between, so the first form begins at
// offset 16, not at 24 as the papers do.
TEST_F(DvCfgPapersTest, CustomFormBytesByHand) {
  ASSERT_NE(Install(u"Tvr Custom", kModel), nullptr);
  AddNamedThings(printerName_, 512);
  ASSOCFORMREC form = CustomForm("F1", 9, {{"Logo", 1}});
  ASSERT_EQ(AddAssocForm(printerName_.c_str(), 640, &form), 640);
  const Bytes block = Write(Defaults(kModel), kCustomFormScope);
  ASSERT_GE(block.size(), 16u);
  EXPECT_EQ(Get32Le(&block[8]), kCustomFormItem);
  const Bytes expected = Fixture("pcl_custom_form.hex");
  EXPECT_EQ(Slice(block, 16, expected.size()), expected);
}

// The slots of the references of `tag` in a written custom form.
std::vector<DWORD> Slots(const TreeNode& form, DWORD tag, DWORD slotId) {
  // Slot 50 stands for both places, 51 for the first and 52 for the second. References without a
  // slot child are left out of the result, which keeps the order of the form's children.
  std::vector<DWORD> slots;
  for (const TreeNode& c : form.children)
    if (c.id == tag && Child(c, slotId) != nullptr) slots.push_back(Get32Le(Child(c, slotId)->data.data()));
  return slots;
}

// Overlays are merged into one reference when name and option agree, text stamps when just the
// name agrees. The first two forms are built to show both cases, and the third has no references
// at all.
TEST_F(DvCfgPapersTest, CustomFormsRoundTrip) {
  ASSERT_NE(Install(u"Tvr Custom", kModel), nullptr);
  AddNamedThings(printerName_, 512);
  const ASSOCFORMREC forms[] = {
      CustomForm("Letterhead", 9, {{"Logo", 1}, {"Logo", 1}, {"Draft", 1}, {"Copy", 0}}),
      CustomForm("Labels", 512, {{"Logo", 1}, {"Logo", 0}, {"Draft", 0}, {"Draft", 1}}),
      CustomForm("Plain Legal", 5),
  };
  for (WORD i = 0; i < 3; ++i) ASSERT_EQ(AddAssocForm(printerName_.c_str(), WORD(640 + i), &forms[i]), 640 + i);
  const Bytes block = Write(Defaults(kModel), kCustomFormScope);
  const TreeNode listRoot = Decode(block);
  const TreeNode* list = Child(listRoot, kCustomFormItem);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->children.size(), 3u);
  EXPECT_EQ(Slots(list->children[0], 0x40000, 3), std::vector<DWORD>{50}) << "same name, same option";
  EXPECT_EQ(Slots(list->children[0], 0x20000, 2), (std::vector<DWORD>{51, 52}));
  EXPECT_EQ(Slots(list->children[1], 0x40000, 3), (std::vector<DWORD>{51, 52})) << "same name, other option";
  EXPECT_EQ(Slots(list->children[1], 0x20000, 2), std::vector<DWORD>{50}) << "text stamps: the name only";
  // A user paper is referred to by name in child 5, not by its id, since the id may differ on the
  // printer that reads the form.
  ASSERT_NE(Child(list->children[1], 5), nullptr);
  EXPECT_EQ(EncodeTree(*Child(list->children[1], 5)), EncodeTree(PclString(5, "Label")));

  // The other printer has Label as its second user paper.
  ASSERT_NE(Install(u"Tvr Custom 2", kModel), nullptr);
  // Other takes id 512 first, so Label gets 513 here. The form Labels, which held paper 512 on the
  // first printer, must arrive with 513.
  USERPAPERREC other = UserPaper("Other", 6000, 9000);
  ASSERT_EQ(AddUserPaper(printerName_.c_str(), 512, &other), 512);
  AddNamedThings(printerName_, 513);
  PCLDEVMODE dm = Defaults(kModel);
  EXPECT_EQ(Apply(block, &dm, kCustomFormScope), 1);
  // Labels differs from what was sent: its stamps Draft 0 and Draft 1 were merged by name into a
  // single reference for both slots, which carries the first option. The second option therefore
  // comes back as 0.
  const ASSOCFORMREC expected[] = {
      CustomForm("Letterhead", 9, {{"Logo", 1}, {"Logo", 1}, {"Draft", 1}, {"Copy", 0}}),
      CustomForm("Labels", 513, {{"Logo", 1}, {"Logo", 0}, {"Draft", 0}, {"Draft", 0}}),
      CustomForm("Plain Legal", 5),
  };
  for (const ASSOCFORMREC& want : expected) {
    SCOPED_TRACE(want.name);
    const WORD id = GetAssocFormIdByName(printerName_.c_str(), want.name);
    // An id of 0 means that no custom form has this name, so the record is not fetched in that
    // case.
    ASSERT_NE(id, 0);
    ASSOCFORMREC got{};
    ASSERT_TRUE(GetAssocForm(printerName_.c_str(), id, &got));
    EXPECT_EQ(got.paper, want.paper);
    EXPECT_EQ(got.paperType, 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_STREQ(got.pairs[k].name, want.pairs[k].name) << k;
      EXPECT_EQ(got.pairs[k].option, want.pairs[k].option) << k;
    }
  }
}

// The name is put first as child 1 and the further children follow in the order given: child 2 is
// the slot and child 3 the option.
TreeNode StampRef(const char* name, std::vector<TreeNode> more) {
  std::vector<TreeNode> children = {PclString(1, name)};
  for (TreeNode& c : more) children.push_back(std::move(c));
  return Node(0x20000, children);
}

// A form is added if it has a new name and a paper the printer can resolve. Names of existing
// custom forms and user papers are refused, again without regard to case. A stamp that cannot be
// found is dropped while the form itself is kept.
TEST_F(DvCfgPapersTest, CustomFormReaderEdges) {
  struct Row {
    const char* name;
    std::vector<TreeNode> children;
    bool added;
    WORD paper;
    const char* firstStamp;
    const char* secondStamp;
    // Option value 26 is read as 1 and 27 as 0; a reference without child 3 also gives 0.
    WORD firstOption, secondOption;
  } rows[] = {
      {"a reference without a slot fills both", {PclString(1, "N1"), Num(2, 6), StampRef("Draft", {Num(3, 26)})},
       true, 9, "Draft", "Draft", 1, 1},
      {"slot 50 fills both", {PclString(1, "N2"), Num(2, 6), StampRef("Draft", {Num(2, 50), Num(3, 27)})},
       true, 9, "Draft", "Draft", 0, 0},
      {"slot 52 the second only", {PclString(1, "N3"), Num(2, 6), StampRef("Copy", {Num(2, 52), Num(3, 26)})},
       true, 9, "", "Copy", 0, 1},
      {"a later reference overwrites", {PclString(1, "N4"), Num(2, 6), StampRef("Draft", {}),
       StampRef("Copy", {Num(2, 51)})}, true, 9, "Copy", "Draft", 0, 0},
      {"an unknown text stamp is ignored", {PclString(1, "N5"), Num(2, 6), StampRef("Nowhere", {})},
       true, 9, "", "", 0, 0},
      {"a user paper by name", {PclString(1, "N6"), PclString(5, "label")}, true, 512, "", "", 0, 0},
      {"a custom form named as paper", {PclString(1, "N7"), PclString(5, "Existing")}, false, 0, "", "", 0, 0},
      {"no paper", {PclString(1, "N8")}, false, 0, "", "", 0, 0},
      {"the name of a custom form there", {PclString(1, "EXISTING"), Num(2, 6)}, false, 0, "", "", 0, 0},
      {"the name of a user paper there", {PclString(1, "Label"), Num(2, 6)}, false, 0, "", "", 0, 0},
      {"an unknown standard paper value", {PclString(1, "N9"), Num(2, 99999)}, false, 0, "", "", 0, 0},
  };
  int n = 0;
  for (const Row& row : rows) {
    const std::u16string name = u"Tvr Forms " + std::u16string(1, char16_t(u'A' + n++));
    ASSERT_NE(Install(name.c_str(), kModel), nullptr);
    AddNamedThings(printerName_, 512);
    // The existing form occupies id 640, so a form added by the reader lands on 641, the id
    // fetched below. It also supplies the name for the two rows about Existing.
    ASSOCFORMREC existing = CustomForm("Existing", 9);
    ASSERT_EQ(AddAssocForm(printerName_.c_str(), 640, &existing), 640);
    PCLDEVMODE dm = Defaults(kModel);
    const Bytes block = Block({Node(kCustomFormItem, {Node(0x10000, row.children)})});
    EXPECT_EQ(Apply(block, &dm, kCustomFormScope), row.added ? 1 : 0) << row.name;
    LPWORD ids = nullptr;
    // The number of forms is counted as well, so a refused form must leave just Existing behind
    // and an accepted one must be added exactly once.
    const WORD count = EnumAssocForms(printerName_.c_str(), printer_, nullptr, &ids, nullptr, nullptr);
    FreeListBlock(ids);
    EXPECT_EQ(count, row.added ? 2 : 1) << row.name;
    // A refused form has no record 641 to look at, so the remaining checks are skipped.
    if (!row.added) continue;
    ASSOCFORMREC got{};
    ASSERT_TRUE(GetAssocForm(printerName_.c_str(), 641, &got)) << row.name;
    EXPECT_EQ(got.paper, row.paper) << row.name;
    EXPECT_STREQ(got.pairs[2].name, row.firstStamp) << row.name;
    EXPECT_STREQ(got.pairs[3].name, row.secondStamp) << row.name;
    EXPECT_EQ(got.pairs[2].option, row.firstOption) << row.name;
    EXPECT_EQ(got.pairs[3].option, row.secondOption) << row.name;
  }
}

// Paper id 896 lies in the range of printable database forms. The writer emits such a custom form
// with its name alone, and the reader refuses a form without a paper, so it does not reach the
// second printer.
TEST_F(DvCfgPapersTest, CustomFormOnAPrintableFormHasNoPaper) {
  ASSERT_NE(Install(u"Tvr Printable", kModel), nullptr);
  ASSERT_TRUE(AddUserForm(printer_, Ticket(u"Ticket")));
  ASSOCFORMREC form = CustomForm("On Ticket", 896);
  ASSERT_EQ(AddAssocForm(printerName_.c_str(), 640, &form), 640);
  const Bytes block = Write(Defaults(kModel), kCustomFormScope);
  const TreeNode listRoot = Decode(block);
  const TreeNode* list = Child(listRoot, kCustomFormItem);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->children.size(), 1u);
  EXPECT_EQ(ChildIds(list->children[0]), std::vector<DWORD>{1});
  ASSERT_NE(Install(u"Tvr Printable 2", kModel), nullptr);
  PCLDEVMODE dm = Defaults(kModel);
  EXPECT_EQ(Apply(block, &dm, kCustomFormScope), 0);
  EXPECT_EQ(GetAssocFormIdByName(printerName_.c_str(), "On Ticket"), 0);
}

TEST_F(DvCfgPapersTest, NothingToListWritesNoItem) {
  ASSERT_NE(Install(u"Tvr Empty", kModel), nullptr);
  // Starts at -2, a value the test does not expect, so the 0 checked below must have been set by
  // Write.
  short result = -2;
  EXPECT_TRUE(Write(Defaults(kModel), kPaperScope | kCustomFormScope, &result).empty());
  EXPECT_EQ(result, 0);
}

// The automatic tray's media keys: table 266 index 39 with the automatic
// tray {DMBIN 7, media index 0} naming detail 41 {key 3: code 4, key 5: code
// 10, key 6: code 6}.
std::vector<ExtraTable> AutoTrayTables() {
  return {{266, 40, {2, 0, 0, 0, 0x01, 1, 0, 1, 0x80, 7, 0, 41}}, {267, 41, {3, 4, 0, 0, 5, 10, 0, 0, 6, 6, 0, 0}}};
}

TEST_F(DvCfgPapersTest, MediaKeysOfTheAutomaticTray) {
  UseTables(AutoTrayTables());
  ASSERT_NE(Install(u"Tvr Media", kModel), nullptr);
  PCLDEVMODE dm = Defaults(kModel);
  // Copied before the tray table is set, so this data set has no automatic tray and each key
  // looked up in it gives 0.
  const PCLDEVMODE plain = dm;
  dm.modelRecord.trayMediaTable = 39;
  const struct {
    const char* name;
    WORD key;
    LONG dcd;
  } rows[] = {{"key 3", 3, 259}, {"key 5", 5, 258}, {"key 6, code 6", 6, 257}, {"no such key", 9, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(MediaByKey(&dm, row.key), row.dcd) << row.name;
    EXPECT_EQ(MediaByKey(&plain, row.key), 0) << row.name << ": no automatic tray in the data set";
  }
  // Several codes can share one value, so the way back depends on what the tray holds: 257 belongs
  // to codes 1 and 6, and since the tray has just code 6 the answer is key 6. The value 260 needs
  // code 3, which the tray lacks, so the key stays 0.
  const struct {
    const char* name;
    LONG dcd;
    BOOL found;
    WORD key;
  } back[] = {{"259", 259, TRUE, 3}, {"257: code 1 missing, code 6 there", 257, TRUE, 6}, {"258", 258, TRUE, 5},
              {"260: code 3 missing", 260, FALSE, 0}};
  for (const auto& row : back) {
    WORD key = 0;
    EXPECT_EQ(MediaKeyByDcd(&dm, row.dcd, &key), row.found) << row.name;
    EXPECT_EQ(key, row.key) << row.name;
  }
  // A custom form's paper type travels as its media value.
  ASSOCFORMREC form = CustomForm("Glossy", 9);
  // Paper type 5 is a media key of the tray, and its value 258 is what travels. It adds child 4
  // between the name and the paper value.
  form.paperType = 5;
  ASSERT_EQ(AddAssocForm(printerName_.c_str(), 640, &form), 640);
  const Bytes block = Write(dm, kCustomFormScope);
  const TreeNode listRoot = Decode(block);
  const TreeNode* list = Child(listRoot, kCustomFormItem);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->children.size(), 1u);
  EXPECT_EQ(ChildIds(list->children[0]), (std::vector<DWORD>{1, 4, 2}));
  ASSERT_NE(Install(u"Tvr Media 2", kModel), nullptr);
  PCLDEVMODE there = Defaults(kModel);
  // The reading data set needs the same tray index so that the value 258 can be turned back into
  // key 5.
  there.modelRecord.trayMediaTable = 39;
  EXPECT_EQ(Apply(block, &there, kCustomFormScope), 1);
  ASSOCFORMREC got{};
  ASSERT_TRUE(GetAssocForm(printerName_.c_str(), 640, &got));
  EXPECT_EQ(got.paperType, 5);
}

}  // namespace
