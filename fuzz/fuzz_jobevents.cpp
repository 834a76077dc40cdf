// Fuzzes the readers of what the PostScript UI DLL's job events are handed
// by outside DLLs: the toolkit's answer list (TagList walk and the feedback
// export, which finds no printer of the fuzzed name) and the graphics DLL's
// JOBINFO with its string offsets.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "psui/events/devdata.h"
#include "psui/events/docjob.h"
#include "psui/events/taglist.h"
#include "psui/events/toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kTagListMost) return 0;
  HANDLE heap = HeapCreate(0, 0, 0);
  TOOLKITFEEDBACK record{};
  ParseTheTags(heap, data, static_cast<DWORD>(size), &record);
  FreeOverlayList(heap, record.overlays);
  HeapDestroy(heap);
  // The feedback export takes a list without its size: it reads no further
  // than 64 KB, so the input sits at the start of a block of that size.
  std::vector<BYTE> list(kTagListMost, 0);
  std::memcpy(list.data(), data, size);
  VZToolKitFeedBack(nullptr, list.data());
  for (DWORD field : {kJobInfoDocName, kJobInfoAppOutput, kJobInfoPsFile, kJobInfoQdfFile}) {
    LPCWSTR text = JobInfoString(data, static_cast<DWORD>(size), field);
    if (text != nullptr) (void)lstrlenW(text);
  }
  return 0;
}
