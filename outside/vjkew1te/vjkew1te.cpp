// A stand-in of the toolkit UI DLLs, built twice: VJKEW1TE of the PostScript
// driver and VJKEW2TE of the PCL driver (TVR_TOOLKIT_NAME "vjkew2te", whose
// VZToolKitFeedBack has the C calling convention). VZToolKit records each
// request list it is handed as one line of hex bytes in <state>/NAME.txt,
// and when <state>/NAME-answer.bin holds a TagList it hands that list to the
// caller's VZToolKitFeedBack, as the toolkit answers after its dialogs.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "outside/support/statelog.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

#ifndef TVR_TOOLKIT_NAME
#define TVR_TOOLKIT_NAME "vjkew1te"
using FeedbackProc = BOOL(WINAPI*)(LPVOID, LPBYTE);
#else
using FeedbackProc = DWORD_PTR (*)(LPVOID, LPBYTE);
#endif
constexpr char kCalls[] = TVR_TOOLKIT_NAME ".txt";

// The request's bytes up to and with its end record; empty for a list that
// does not end within 64 KB.
std::vector<BYTE> RequestBytes(const BYTE* list) {
  std::vector<BYTE> out;
  size_t at = 0;
  while (at + 4 <= 0xFFFF) {
    const size_t id = list[at] | list[at + 1] << 8;
    const size_t length = list[at + 2] | list[at + 3] << 8;
    if (length < 5) return {};
    for (size_t i = 0; i < length; ++i) out.push_back(list[at + i]);
    if (id == 0) return out;
    at += length;
  }
  return {};
}

std::vector<BYTE> ReadAnswer() {
  std::string path = std::string(PlatStateDir()) + "/" TVR_TOOLKIT_NAME "-answer.bin";
  std::vector<BYTE> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<BYTE>(c));
    std::fclose(f);
  }
  return bytes;
}

// The 4-byte value of the first record `id` of a list, null when it has
// none that long.
BYTE* RecordValue(BYTE* list, size_t size, size_t id) {
  for (size_t at = 0; at + 4 <= size;) {
    const size_t tag = list[at] | list[at + 1] << 8;
    const size_t length = list[at + 2] | list[at + 3] << 8;
    if (length < 5 || at + length > size || tag == 0) return nullptr;
    if (tag == id) return length >= 9 ? list + at + 4 : nullptr;
    at += length;
  }
  return nullptr;
}

}  // namespace

TVR_EXPORT int WINAPI VZToolKit(HWND, HINSTANCE caller, LPBYTE list) {
  if (list == nullptr) return 0;
  const std::vector<BYTE> request = RequestBytes(list);
  std::string hex;
  char two[4];
  for (BYTE b : request) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  AppendStateLine(kCalls, {"VZToolKit", hex.c_str()});
  std::vector<BYTE> answer = ReadAnswer();
  if (answer.empty()) return 1;
  // The toolkit answers with the request's result address (record 18), as
  // it was handed.
  std::vector<BYTE> asked = request;
  BYTE* from = RecordValue(asked.data(), asked.size(), 18);
  BYTE* to = RecordValue(answer.data(), answer.size(), 18);
  if (from != nullptr && to != nullptr) std::copy(from, from + 4, to);
  auto feedback = reinterpret_cast<FeedbackProc>(reinterpret_cast<void (*)()>(GetProcAddress(caller, "VZToolKitFeedBack")));
  if (feedback == nullptr) return 1;
  const bool done = feedback(nullptr, answer.data()) != 0;
  AppendStateLine(kCalls, {"VZToolKitFeedBack", done ? "1" : "0"});
  return 1;
}
