// The module of extratables.h: the data set's resource records, then the
// tests' tables (resource ids the data set does not use).
#include "tests/pcldcd/extratables.h"

#include <gtest/gtest.h>

#include "pclui/model/tables/pclutil.h"

void ExtraTablesTest::UseTables(std::vector<ExtraTable> tables) {
  tables_ = std::move(tables);
  resources_.assign(_tvr_resources, _tvr_resources + _tvr_resource_count);
  for (const ExtraTable& t : tables_)
    resources_.push_back({nullptr, t.type, t.id, nullptr, 0, 0, reinterpret_cast<const BYTE*>(t.words.data()),
                          static_cast<DWORD>(t.words.size() * sizeof(WORD))});
  extra_ = PlatRegisterModule(u"C:\\WINNT\\System32\\spool\\drivers\\w32x86\\3\\VJKEW2DX.DLL", resources_.data(),
                              static_cast<DWORD>(resources_.size()));
  ASSERT_NE(extra_, nullptr);
  gPclUiModule = extra_;
}

void ExtraTablesTest::TearDown() {
  if (extra_ != nullptr) {
    gPclUiModule = module_;
    PlatUnregisterModule(extra_);
    extra_ = nullptr;
  }
  DcdTest::TearDown();
}
