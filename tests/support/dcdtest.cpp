// Helpers of the DCD tests: hex text, fixtures and the tree model.
#include "tests/support/dcdtest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>


// Turns hex text into bytes, and builds, flattens and compares random trees of records. Hex pairs
// digits into bytes, and Fixture passes a whole file's text through it. RandomTree draws shape and
// data from the caller's generator, so the same generator state gives the same tree, and
// EncodeTree then writes that tree parent first.
Bytes Hex(const std::string& text) {
  Bytes out;
  int high = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10 : -1;
    // EXPECT_NE records the failure but does not leave the function, so the next line returns the
    // bytes completed so far.
    EXPECT_NE(digit, -1) << "not a hex digit: " << c;
    if (digit < 0) return out;
    if (high < 0) {
      high = digit;
    } else {
      // The pending high digit survives whitespace and comments, so "0 1" still gives the one byte
      // 0x01.
      out.push_back(static_cast<BYTE>(high << 4 | digit));
      high = -1;
    }
  }
  EXPECT_EQ(high, -1) << "odd number of hex digits";
  return out;
}

Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(DCD_FIXTURE_DIR) + "/" + name);
  EXPECT_TRUE(in.good()) << "missing fixture " << name;
  std::stringstream text;
  text << in.rdbuf();
  return Hex(text.str());
}

namespace {

TreeNode RandomNode(std::mt19937& random, DWORD id, int levelsLeft) {
  TreeNode node;
  node.id = id;
  // The last permitted level is forced to be a leaf, which ends the recursion.
  node.leaf = levelsLeft <= 1 || random() % 3 == 0;
  if (node.leaf) {
    node.data.resize(1 + random() % 40);
    for (BYTE& b : node.data) b = static_cast<BYTE>(random());
    return node;
  }
  int count = static_cast<int>(random() % 4);
  for (int i = 0; i < count; ++i) {
    // About one child in five gets the id 0x10000, which needs more than 16 bits; siblings may
    // share an id.
    DWORD childId = random() % 5 == 0 ? 0x10000 : 1 + random() % 500;
    node.children.push_back(RandomNode(random, childId, levelsLeft - 1));
  }
  return node;
}

void PutU32(Bytes& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

}  // namespace

TreeNode RandomTree(std::mt19937& random, int depth) {
  TreeNode root = RandomNode(random, 1, depth);
  // A root drawn as a leaf becomes an empty container, so depth 1 gives a root without children.
  if (root.leaf) {
    root.leaf = false;
    root.data.clear();
  }
  return root;
}

Bytes EncodeTree(const TreeNode& node) {
  Bytes body = node.data;
  for (const TreeNode& child : node.children) {
    Bytes bytes = EncodeTree(child);
    body.insert(body.end(), bytes.begin(), bytes.end());
  }
  Bytes out;
  PutU32(out, node.id);
  // The length counts its own 8-byte header: a leaf of 3 bytes stores 11, and a container holding
  // just that leaf stores 19.
  PutU32(out, static_cast<DWORD>(body.size() + 8));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool operator==(const TreeNode& a, const TreeNode& b) {
  return a.id == b.id && a.leaf == b.leaf && a.data == b.data && a.children == b.children;
}

LPBYTE GlobalCopy(const Bytes& bytes) {
  // The extra byte keeps the request nonzero for an empty vector, and GPTR leaves it zero behind
  // the copy.
  auto block = static_cast<LPBYTE>(GlobalAlloc(GPTR, bytes.size() + 1));
  if (block != nullptr && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}
