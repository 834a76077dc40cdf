// Failure injection and call counting per service, shared by every area.
// Every platform call passes through PlatCheckFail, so its common case (a name
// seen before, no failure armed) is one lookup by the name's address.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "internal.h"

namespace {

// What is known of one service name: its calls and its armed failure.
struct Counts {
  int calls = 0;
  bool armed = false;
  DWORD error = 0;
  int count = 0;  // failures still to come; -1 for all
  int skip = 0;   // passing calls before the first failure
};
struct Slot {
  std::string name;  // the text the key of its node in Table::slots views
  Counts state;
};

// A name's address as last seen and its slot: the services pass string
// literals, so an address names one string; the text is still compared, since
// a caller's buffer may hold another name later.
struct Seen {
  const char* text = nullptr;
  Slot* slot = nullptr;
};

// Entries of the cache by address, a power of two; a clash only costs a
// lookup by name. The address is mixed before it picks an entry: the names of
// one service family lie in different libraries a whole number of pages
// apart, and their low bits alone would clash.
constexpr unsigned kSeenBits = 12;
constexpr size_t kSeenSize = size_t{1} << kSeenBits;

struct Table {
  std::mutex lock;
  // By name; slots are never erased, so the pointers in `seen` stay valid.
  std::unordered_map<std::string_view, std::unique_ptr<Slot>> slots;
  std::array<Seen, kSeenSize> seen{};
};

// Never destroyed: services may still be called from static destructors.
Table& Get() {
  static Table* table = new Table;
  return *table;
}

Seen& SeenOf(Table& t, const char* api) {
  const uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(api));
  return t.seen[static_cast<uint32_t>(address * 0x9E3779B1u) >> (32 - kSeenBits)];
}

// The slot of `api`, or null when the name was never seen; with the lock held.
Slot* FindSlot(Table& t, const char* api) {
  Seen& seen = SeenOf(t, api);
  if (seen.text == api && std::strcmp(seen.slot->name.c_str(), api) == 0) return seen.slot;
  auto it = t.slots.find(std::string_view(api));
  if (it == t.slots.end()) return nullptr;
  seen = Seen{api, it->second.get()};
  return seen.slot;
}

// The slot of `api`, made on first sight; with the lock held.
Slot& SlotOf(Table& t, const char* api) {
  if (Slot* slot = FindSlot(t, api)) return *slot;
  auto made = std::make_unique<Slot>();
  made->name = api;
  Slot* slot = made.get();
  t.slots.emplace(std::string_view(slot->name), std::move(made));
  SeenOf(t, api) = Seen{api, slot};
  return *slot;
}

}  // namespace

extern "C" void PlatFailCall(const char* api, DWORD error, int count, int skip) {
  if (api == nullptr) return;
  Table& t = Get();
  std::lock_guard guard(t.lock);
  Counts& slot = SlotOf(t, api).state;
  slot.armed = true;
  slot.error = error;
  slot.count = count;
  slot.skip = skip < 0 ? 0 : skip;
}

extern "C" void PlatClearFailures() {
  Table& t = Get();
  std::lock_guard guard(t.lock);
  for (auto& [name, slot] : t.slots) slot->state = Counts{};
}

extern "C" int PlatCallCount(const char* api) {
  if (api == nullptr) return 0;
  Table& t = Get();
  std::lock_guard guard(t.lock);
  const Slot* slot = FindSlot(t, api);
  return slot == nullptr ? 0 : slot->state.calls;
}

extern "C" BOOL PlatCheckFail(const char* api, DWORD* error) {
  if (api == nullptr) return FALSE;
  Table& t = Get();
  std::lock_guard guard(t.lock);
  Counts& f = SlotOf(t, api).state;
  ++f.calls;
  if (!f.armed) return FALSE;
  if (f.skip > 0) {
    --f.skip;
    return FALSE;
  }
  if (f.count == 0) return FALSE;
  if (f.count > 0) --f.count;
  if (error != nullptr) *error = f.error;
  return TRUE;
}

std::optional<DWORD> tvr::InjectedError(const char* api) {
  DWORD error = 0;
  if (!PlatCheckFail(api, &error)) return std::nullopt;
  return error;
}

bool tvr::InjectedFailure(const char* api) {
  const std::optional<DWORD> error = InjectedError(api);
  if (error) SetLastError(*error);
  return error.has_value();
}
