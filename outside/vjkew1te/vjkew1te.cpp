// A stand-in of the toolkit UI DLL VJKEW1TE: VZToolKit records each request
// list it is handed as one line of hex bytes in <state>/vjkew1te.txt, and
// when <state>/vjkew1te-answer.bin holds a TagList it hands that list to the
// caller's VZToolKitFeedBack, as the toolkit answers after its dialogs.
#include <cstdio>
#include <string>
#include <vector>

#include "outside/support/statelog.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

using FeedbackProc = BOOL(WINAPI*)(LPVOID, LPBYTE);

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
  std::string path = std::string(PlatStateDir()) + "/vjkew1te-answer.bin";
  std::vector<BYTE> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<BYTE>(c));
    std::fclose(f);
  }
  return bytes;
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
  AppendStateLine("vjkew1te.txt", {"VZToolKit", hex.c_str()});
  std::vector<BYTE> answer = ReadAnswer();
  if (answer.empty()) return 1;
  auto feedback = reinterpret_cast<FeedbackProc>(reinterpret_cast<void (*)()>(GetProcAddress(caller, "VZToolKitFeedBack")));
  if (feedback == nullptr) return 1;
  const BOOL done = feedback(nullptr, answer.data());
  AppendStateLine("vjkew1te.txt", {"VZToolKitFeedBack", done ? "1" : "0"});
  return 1;
}
