// Test support for the sheet-context and option-record tests: VJKEW2DA's
// resources registered, the US locale, a printer of a model, its context
// and option records, hex text and the bytes of a record.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "pclui/interface/optrec.h"
#include "pclui/interface/pcluidata.h"
#include "tests/support/modeltest.h"
#include "win/module.h"

// The driver names of the models of the data set, by model index.
inline constexpr const char16_t* kModelDrivers[] = {u"Torvane TL 1200", u"Torvane TL 2400 XL", u"Torvane TC 3500",
                                                    u"Torvane TL 1800 J", u"Torvane TL 1600 CS"};
inline constexpr int kModels = 5;

class SheetTest : public ModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Installs printer `name` of model `model` and builds its context (NULL
  // on failure).
  PCLUIDATA* Open(const char16_t* name, int model);
  // The context's default PCLDEVMODE as a sheet start fills it (model
  // defaults), then the option records; false when the build fails.
  bool BuildRecords(PCLUIDATA* context);
  HANDLE printer_ = nullptr;
  PCLUIDATA* context_ = nullptr;
};

// A module of the test's own whose resources are the given tables, each
// {type, id, bytes}; registered while the object lives.
struct TableResource {
  WORD type;
  WORD id;
  std::vector<BYTE> bytes;
};
class CraftedModule {
 public:
  explicit CraftedModule(std::vector<TableResource> tables);
  ~CraftedModule();
  CraftedModule(const CraftedModule&) = delete;
  CraftedModule& operator=(const CraftedModule&) = delete;
  HMODULE module() const { return module_; }

 private:
  std::vector<TableResource> tables_;
  std::vector<PLATRESOURCE> entries_;
  HMODULE module_ = nullptr;
};

// Bytes of little-endian words.
std::vector<BYTE> Words16(std::initializer_list<int> words);

// Bytes from hex text ("0e00 03", blanks ignored).
std::vector<BYTE> Hex(const std::string& text);
// Hex text of `count` bytes at `data`, two digits a byte, no blanks.
std::string ToHex(const BYTE* data, size_t count);
// The record of `type` in `list`, or NULL.
LPBYTE FindRec(LPBYTE list, WORD type);
