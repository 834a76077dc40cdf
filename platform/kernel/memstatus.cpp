// GlobalMemoryStatus over the machine's /proc/meminfo, with the amounts of a
// 32-bit Windows 2000 process: each saturated at 4 GiB - 1, the virtual
// figures those of a 2 GiB user address space.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "win/memory.h"

namespace {

// The user part of a 32-bit address space below the reserved top 64 KiB
// and the null-pointer region, as Windows 2000 reports it.
constexpr uint64_t kUserAddressSpace = 0x7FFE0000u;

DWORD Saturated(uint64_t bytes) { return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(bytes); }

struct MemInfo {
  uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
};

// The four amounts in bytes; false when the file cannot be read.
bool ReadMemInfo(MemInfo* info) {
  FILE* file = std::fopen("/proc/meminfo", "r");
  if (file == nullptr) return false;
  char line[256];
  bool haveAvailable = false;
  uint64_t free = 0;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    char name[64];
    unsigned long long kib = 0;
    if (std::sscanf(line, "%63[^:]: %llu", name, &kib) != 2) continue;
    const uint64_t bytes = static_cast<uint64_t>(kib) * 1024;
    if (std::strcmp(name, "MemTotal") == 0) info->total = bytes;
    else if (std::strcmp(name, "MemFree") == 0) free = bytes;
    else if (std::strcmp(name, "MemAvailable") == 0) info->available = bytes, haveAvailable = true;
    else if (std::strcmp(name, "SwapTotal") == 0) info->swapTotal = bytes;
    else if (std::strcmp(name, "SwapFree") == 0) info->swapFree = bytes;
  }
  std::fclose(file);
  if (!haveAvailable) info->available = free;
  return info->total != 0;
}

}  // namespace

extern "C" VOID WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (status == nullptr) return;
  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;
  MemInfo info;
  if (!ReadMemInfo(&info)) return;
  if (info.available > info.total) info.available = info.total;
  status->dwMemoryLoad = static_cast<DWORD>((info.total - info.available) * 100 / info.total);
  status->dwTotalPhys = Saturated(info.total);
  status->dwAvailPhys = Saturated(info.available);
  status->dwTotalPageFile = Saturated(info.total + info.swapTotal);
  status->dwAvailPageFile = Saturated(info.available + info.swapFree);
  status->dwTotalVirtual = kUserAddressSpace;
  status->dwAvailVirtual = kUserAddressSpace;
}
