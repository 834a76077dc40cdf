// The fixture of the request tests: the sheet tests' printer over a PPD with
// the features the routines name, a sheet context with its lists, and the
// stand-in engine over a settings tree written by the test, with the
// driver's RequestHandler registered for that context.
#pragma once

#include <string>

#include "psui/request/request.h"
#include "sheettest.h"

class RequestTest : public SheetTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes `tree` as the engine's tree file, asks the engine for its object
  // and registers the handler with the context. The test fails when a step
  // fails.
  void StartEngine(const std::string& tree);
  // A request about the node at `path`, sent by the engine.
  HRESULT Send(LONG code, DWORD direction, const char16_t* path);
  // The node at `path`, as the driver sees it (null when there is none).
  UINODE* At(const char16_t* path);
  // The value of the node at `path` in the engine's text form ("bool 1",
  // "short 3", "string x", "option Name", "" for none).
  std::string ValueAt(const char16_t* path);
  // What the driver did to the tree, one event a line.
  std::string Events();
  // The working record's bytes.
  const BYTE* Record() const { return reinterpret_cast<const BYTE*>(&ui_->devMode); }
  // The document option byte of a PPD group.
  BYTE DocumentOption(const char* group) const;
  BYTE PrinterOption(const char* group) const;

  UIDATA* ui_ = nullptr;
  HMODULE engine_ = nullptr;
  LPVOID devic_ = nullptr;
};

// The fixture PPD with the features of the request routines added.
std::string RequestPpdText();
// A small settings tree with the nodes every request test uses.
extern const char kBaseTree[];
