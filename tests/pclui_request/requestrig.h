// The fixture of the PCL request tests: a printer of a model of the data set
// with its sheet context and option records, and the stand-in engine
// VJKEW2UI over a settings tree written by the test, with the driver's
// RequestHandler registered for that context. Record bytes are read and
// written at their byte offsets, not through the accessors under test.
#pragma once

#include <initializer_list>
#include <string>

#include "pclui/request/request.h"
#include "tests/pclui_sheets/sheetsrig.h"

class RequestTest : public SheetsTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens a sheet context of `model` (fails the test when it cannot).
  void OpenModel(int model);
  // Opens the first model of the data set that carries a record of every
  // type given; false when none does.
  bool OpenModelWith(std::initializer_list<WORD> types);
  // Writes `tree` as the engine's tree file, asks the engine for its object
  // and registers the handler with the context.
  void StartEngine(const std::string& tree);
  // A request about the node at `path` (absolute), sent by the engine.
  HRESULT Send(LONG code, DWORD direction, const char16_t* path);
  // The node at `path` as the driver sees it (null when there is none).
  UINODE* At(const char16_t* path);
  // The node's value in the engine's text form ("bool 1", "short 3", "long
  // 5", "string x", "option Name", "" without a value).
  std::string ValueAt(const char16_t* path);
  // What the driver did to the tree, one event a line.
  std::string Events();
  // The current option record of `type`, null when the model has none.
  BYTE* Rec(WORD type) const;
  // 16-bit little-endian access at a byte of the current record of `type`.
  WORD RecWord(WORD type, size_t at) const;
  void PutRecWord(WORD type, size_t at, WORD value);

  std::string folder_;
  HMODULE engine_ = nullptr;
  LPVOID devic_ = nullptr;
};

// A small settings tree with the nodes every request test uses.
extern const char kBaseTree[];
