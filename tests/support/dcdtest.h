// Helpers of the DCD tests: bytes from readable hex text ("01 00 00 00",
// with '#' comments to the end of a line), the hand-worked fixtures of
// tests/data/dcd, and a small tree model of a block for the round trips.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "win/windows.h"

using Bytes = std::vector<BYTE>;

// The bytes written as hex pairs in `text`; whitespace and '#' comments are
// skipped. A malformed text fails the calling test.
Bytes Hex(const std::string& text);

// The bytes of the fixture tests/data/dcd/`name` (hex text as above).
Bytes Fixture(const std::string& name);

// A record of a block as the tests model it: an id and either data bytes
// (a leaf) or children.
struct TreeNode {
  DWORD id = 0;
  bool leaf = false;
  Bytes data;
  std::vector<TreeNode> children;
};

// A random tree under a root of id 1: at most `depth` levels in all (the root
// included), a few children per container, leaves of 1 to 40 bytes.
TreeNode RandomTree(std::mt19937& random, int depth);

// The bytes of a tree: every record {id, length, body}, little-endian.
Bytes EncodeTree(const TreeNode& node);

// Two trees are equal when ids, kinds, data and children are.
bool operator==(const TreeNode& a, const TreeNode& b);

// A copy of `bytes` in a fixed GlobalAlloc block (the caller frees it).
LPBYTE GlobalCopy(const Bytes& bytes);
