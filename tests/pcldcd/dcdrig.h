// Test support for the PCL settings-table tests: a fixture with VJKEW2DA's
// resources and an installed printer of a chosen model, blocks built from
// the test tree model (tests/support/dcdtest.h), and the table's walks run
// on a PCLDEVMODE through a stream of the driver.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "pcldevmode.h"
#include "tests/support/dcdtest.h"
#include "tests/support/modeltest.h"

// The five models of the data set, by driver name.
inline constexpr const char* kModels[] = {"Torvane TL 1200", "Torvane TL 2400 XL", "Torvane TC 3500",
                                          "Torvane TL 1800 J", "Torvane TL 1600 CS"};

class DcdTest : public ModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Installs printer `name` of driver `model` and fills printer_.
  HANDLE Install(const char16_t* name, const char* model);
  // The model defaults of `model` with the printer's name in printerNameA.
  PCLDEVMODE Defaults(const char* model) const;
  // Writes the table of `scope` from `dm`; the block's bytes (empty when
  // nothing was written); *result gets the walk's result.
  Bytes Write(const PCLDEVMODE& dm, DWORD scope, short* result = nullptr, BOOL holdJobName = FALSE);
  // Applies `block` to `dm` through a reading context of `scope`.
  short Apply(const Bytes& block, PCLDEVMODE* dm, DWORD scope = 0x3FF, BOOL updateConfig = FALSE);
  // Raw printer data of the printer (empty and *exists false when absent),
  // and a value put there.
  Bytes Value(const char* name, bool* exists = nullptr) const;
  void PutValueA(const char* name, const Bytes& bytes, DWORD type) const;
  HANDLE printer_ = nullptr;
  std::string printerName_;
};

// The bytes of a narrow text with its NUL.
Bytes Text(const char* text);
// Deletes a file of the platform's state folder.
void RemoveStateFile(const char* fileName);

// Leaves and containers of the test tree: a 4-byte little-endian number, a
// leaf of raw bytes, a container of children; a block is the root {1 ...}.
TreeNode Num(DWORD id, DWORD value);
TreeNode Raw(DWORD id, const Bytes& bytes);
TreeNode Node(DWORD id, std::vector<TreeNode> children);
Bytes Block(std::vector<TreeNode> items);
// The string item of the PCL writer {id {1 {1 text} {2 code}}} (text
// without NUL) and of the PostScript writer (text with its NUL, code 1252).
TreeNode PclString(DWORD id, const std::string& text);
TreeNode PsString(DWORD id, const std::string& text);
// Decodes a block into the test tree (fails the test on a malformed one);
// the child of `node` with `id`, or null.
TreeNode Decode(const Bytes& block);
const TreeNode* Child(const TreeNode& node, DWORD id);
// The ids of the children of `node`, in order.
std::vector<DWORD> ChildIds(const TreeNode& node);
