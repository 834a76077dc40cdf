// Test support: VJKEW2DA's resources with a few model tables of the tests'
// own added, for the rules that no model of the data set exercises (source
// option tables, an automatic tray with its media keys, more bin positions).
#pragma once

#include <vector>

#include "tests/pcldcd/dcdrig.h"
#include "win/module.h"

// One added table: type, resource id and its little-endian words.
struct ExtraTable {
  WORD type;
  WORD id;
  std::vector<WORD> words;
};

// A DcdTest whose gPclUiModule carries the data set and the given tables.
class ExtraTablesTest : public DcdTest {
 protected:
  void UseTables(std::vector<ExtraTable> tables);
  void TearDown() override;

 private:
  std::vector<ExtraTable> tables_;
  std::vector<PLATRESOURCE> resources_;
  HMODULE extra_ = nullptr;
};
