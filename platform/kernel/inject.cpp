// Failure injection and call counting per service, shared by every area.
#include <map>
#include <mutex>
#include <string>

#include "internal.h"

namespace {

struct Injected {
  DWORD error = 0;
  int count = 0;  // failures still to come; -1 for all
  int skip = 0;   // passing calls before the first failure
};

struct Table {
  std::mutex lock;
  std::map<std::string, Injected> failures;
  std::map<std::string, int> calls;
};

// Never destroyed: services may still be called from static destructors.
Table& Get() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

extern "C" void PlatFailCall(const char* api, DWORD error, int count, int skip) {
  if (api == nullptr) return;
  Table& t = Get();
  std::lock_guard guard(t.lock);
  t.failures[api] = Injected{error, count, skip < 0 ? 0 : skip};
}

extern "C" void PlatClearFailures() {
  Table& t = Get();
  std::lock_guard guard(t.lock);
  t.failures.clear();
  t.calls.clear();
}

extern "C" int PlatCallCount(const char* api) {
  if (api == nullptr) return 0;
  Table& t = Get();
  std::lock_guard guard(t.lock);
  auto it = t.calls.find(api);
  return it == t.calls.end() ? 0 : it->second;
}

extern "C" BOOL PlatCheckFail(const char* api, DWORD* error) {
  Table& t = Get();
  std::lock_guard guard(t.lock);
  ++t.calls[api];
  auto it = t.failures.find(api);
  if (it == t.failures.end()) return FALSE;
  Injected& f = it->second;
  if (f.skip > 0) {
    --f.skip;
    return FALSE;
  }
  if (f.count == 0) return FALSE;
  if (f.count > 0) --f.count;
  if (error != nullptr) *error = f.error;
  return TRUE;
}
