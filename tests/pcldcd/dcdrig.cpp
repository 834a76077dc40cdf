// The fixture and block helpers of dcdrig.h.
#include "tests/pcldcd/dcdrig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "byteorder.h"
#include "pclui/model/dcd/dvcfg.h"
#include "tests/support/spooltest.h"
#include "win/plat.h"

// Runs the driver's settings-table writer and reader against one installed test printer and turns
// their blocks into trees that tests can compare. Install has to come before the other fixture
// methods, as they use the handle and name it stores. Write and Apply each create a stream and a
// context per call and free the stream before returning. The free functions build blocks out of
// nodes, and Decode goes the other way.
void DcdTest::SetUp() {
  ModelTest::SetUp();
  PlatSetCurrentUser(nullptr, TRUE);
  ASSERT_TRUE(PlatSetLocale(0x0409));
}

// The printer is closed before the base class is torn down; the handle is null when a test did not
// call Install.
void DcdTest::TearDown() {
  if (printer_ != nullptr) ClosePrinter(printer_);
  ModelTest::TearDown();
}

// A second call closes the earlier handle, so a test can switch models. The fixture owns the
// returned handle, and the caller must not close it. Both names are converted character by
// character, which holds for ASCII text.
HANDLE DcdTest::Install(const char16_t* name, const char* model) {
  if (printer_ != nullptr) ClosePrinter(printer_);
  std::u16string driver(model, model + std::strlen(model));
  printer_ = InstallTestPrinter(name, driver.c_str());
  printerName_ = std::string(name, name + std::char_traits<char16_t>::length(name));
  return printer_;
}

PCLDEVMODE DcdTest::Defaults(const char* model) const {
  PCLDEVMODE dm = DefaultsOf(module_, model);
  // Copies at most the size minus one, so the last byte stays as DefaultsOf left it. Before
  // Install the name is empty.
  std::strncpy(dm.printerNameA, printerName_.c_str(), sizeof dm.printerNameA - 1);
  return dm;
}

Bytes DcdTest::Write(const PCLDEVMODE& dm, DWORD scope, short* result, BOOL holdJobName) {
  PTAGSTREAM s = nullptr;
  EXPECT_TRUE(TAGSTREAM_Create(&s));
  DVCFGCONTEXT context{};
  context.scopeMask = scope;
  context.pass = 7;
  context.printerName = printerName_.c_str();
  context.printer = printer_;
  context.includeHoldJobName = holdJobName;
  // The context takes a non-const devmode, so the walk works on a copy and the caller's `dm`
  // cannot change.
  PCLDEVMODE copy = dm;
  context.devmode = &copy;
  const short r = WriteDrvCfgTable(&s, &context);
  if (result != nullptr) *result = r;
  // The bytes are copied out while the stream still exists; a result of zero or less gives an
  // empty block.
  Bytes bytes = r > 0 ? Bytes(s->buffer, s->buffer + s->dataEnd) : Bytes();
  TAGSTREAM_Free(&s);
  return bytes;
}

short DcdTest::Apply(const Bytes& block, PCLDEVMODE* dm, DWORD scope, BOOL updateConfig) {
  PTAGSTREAM s = nullptr;
  EXPECT_TRUE(TAGSTREAM_Create(&s));
  // The stream is attached to a copy, so a test can apply the same bytes again. EXPECT is used
  // because ASSERT needs a function returning void.
  EXPECT_TRUE(TAGSTREAM_Attach(&s, GlobalCopy(block), static_cast<DWORD>(block.size())));
  DVCFGPAPERS papers{};
  DVCFGCONTEXT context{};
  context.scopeMask = scope;
  context.printerName = printerName_.c_str();
  context.printer = printer_;
  context.updatePrinterConfig = updateConfig;
  context.devmode = dm;
  context.papers = &papers;
  const short r = ApplyDCDToDevmode(&s, &context);
  TAGSTREAM_Free(&s);
  return r;
}

Bytes DcdTest::Value(const char* name, bool* exists) const {
  DWORD type = 0, needed = 0;
  // The first call has no buffer and only learns the size; the second reads the data. `exists`
  // tells an absent value from one stored with zero bytes, as both come back empty.
  GetPrinterDataA(printer_, name, &type, nullptr, 0, &needed);
  Bytes bytes(needed);
  const bool ok = GetPrinterDataA(printer_, name, &type, bytes.data(), needed, &needed) == ERROR_SUCCESS;
  if (exists != nullptr) *exists = ok;
  if (!ok) bytes.clear();
  return bytes;
}

void DcdTest::PutValueA(const char* name, const Bytes& bytes, DWORD type) const {
  ASSERT_EQ(SetPrinterDataA(printer_, name, type, const_cast<BYTE*>(bytes.data()), DWORD(bytes.size())),
            DWORD(ERROR_SUCCESS));
}

Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text) + 1); }

void RemoveStateFile(const char* fileName) { std::remove((std::string(PlatStateDir()) + "/" + fileName).c_str()); }

TreeNode Num(DWORD id, DWORD value) {
  Bytes bytes(4);
  Put32Le(bytes.data(), value);
  return Raw(id, bytes);
}

TreeNode Raw(DWORD id, const Bytes& bytes) {
  TreeNode node;
  node.id = id;
  node.leaf = true;
  node.data = bytes;
  return node;
}

TreeNode Node(DWORD id, std::vector<TreeNode> children) {
  TreeNode node;
  node.id = id;
  node.children = std::move(children);
  return node;
}

Bytes Block(std::vector<TreeNode> items) { return EncodeTree(Node(1, std::move(items))); }

TreeNode PclString(DWORD id, const std::string& text) {
  return Node(id, {Node(1, {Raw(1, Bytes(text.begin(), text.end())), Num(2, 0)})});
}

TreeNode PsString(DWORD id, const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return Node(id, {Node(1, {Raw(1, bytes), Num(2, 1252)})});
}

namespace {

// Decodes the records in bytes [begin, end) into `children`; a record that
// holds only whole records (at least one) is a container, else a leaf.
bool DecodeRecords(const Bytes& b, size_t begin, size_t end, std::vector<TreeNode>* children);

// True when the headers in the range chain exactly to its end. A record starts with id and length,
// 4 bytes each, and the length counts this header: a Num record is 8 + 4 = 12.
bool LooksNested(const Bytes& b, size_t begin, size_t end) {
  if (end - begin < 8) return false;
  size_t at = begin;
  while (at < end) {
    if (end - at < 8) return false;
    const DWORD length = Get32Le(&b[at + 4]);
    // A length of 0 would keep the loop in place for good, and one past the range would read
    // beyond the data.
    if (length < 8 || length > end - at) return false;
    at += length;
  }
  return true;
}

bool DecodeRecords(const Bytes& b, size_t begin, size_t end, std::vector<TreeNode>* children) {
  size_t at = begin;
  while (at < end) {
    if (end - at < 8) return false;
    TreeNode node;
    node.id = Get32Le(&b[at]);
    const DWORD length = Get32Le(&b[at + 4]);
    if (length < 8 || length > end - at) return false;
    // Number leaves of the table are 4 bytes; anything longer that parses
    // as records is taken as a container.
    if (length - 8 > 4 && LooksNested(b, at + 8, at + length)) {
      if (!DecodeRecords(b, at + 8, at + length, &node.children)) return false;
    } else {
      // A container without children has length 8, so it too comes back as a leaf, with no data.
      node.leaf = true;
      node.data.assign(b.begin() + at + 8, b.begin() + at + length);
    }
    children->push_back(node);
    at += length;
  }
  return true;
}

}  // namespace

TreeNode Decode(const Bytes& block) {
  std::vector<TreeNode> top;
  EXPECT_TRUE(DecodeRecords(block, 0, block.size(), &top));
  if (top.size() != 1) {
    ADD_FAILURE() << "a block has one root";
    return TreeNode();
  }
  return top[0];
}

// Returns the first match, so repeated ids such as 0x10000 have to be reached by index. The
// pointer leads into `node`, which must outlive it; tests therefore keep the decoded root in a
// variable.
const TreeNode* Child(const TreeNode& node, DWORD id) {
  for (const TreeNode& c : node.children)
    if (c.id == id) return &c;
  return nullptr;
}

std::vector<DWORD> ChildIds(const TreeNode& node) {
  std::vector<DWORD> ids;
  for (const TreeNode& c : node.children) ids.push_back(c.id);
  return ids;
}
