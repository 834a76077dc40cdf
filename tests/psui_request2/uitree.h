// A settings tree for the request tests: nodes with names, typed values and
// children behind the engine's object interfaces (UINODE, UIVALUE,
// UINODELIST, UITREE by position), built from an indented text and written
// back as one, with a log of the notifications and updates the driver sends.
//
// Text: one node a line, two spaces of indent a level, "name" or
// "name = kind value" with kind s (string), n (16-bit), l (32-bit), c
// (colour), b (binary, hex bytes), r (reference to the node at an absolute
// path, resolved after the whole text was read).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uiengine.h"
#include "win/windows.h"

class TestTree;

// Builds the tree; the test fails (and the tree is empty) on a bad line.
std::unique_ptr<TestTree> MakeTestTree(const std::string& text);

class TestTree {
 public:
  virtual ~TestTree() = default;
  virtual UINODE* Root() = 0;
  // The node at an absolute path; null when absent.
  virtual UINODE* At(const std::string& path) = 0;
  // The subtree at `path` in the text form (references by path).
  virtual std::string Dump(const std::string& path) = 0;
  // "notify <event> <path>", "assign <0/1> <path>", "begin", "end",
  // "refresh" lines, in order.
  virtual std::vector<std::string> Log() = 0;
  virtual void ClearLog() = 0;
  // Cursors handed out and not released.
  virtual int OpenCursors() = 0;
};

// A request record for the node at `path`.
UIREQUEST MakeRequest(TestTree* tree, const std::string& path, DWORD direction, UIDATA* context, LONG code = 0);
