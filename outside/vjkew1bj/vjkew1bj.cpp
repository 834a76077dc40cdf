// Stand-in of the bidirectional-query DLL VJKEW1BJ: the printer's answer is
// scripted in <state folder>/VJKEW1BJ-printer.txt, one input (tray) a line,
// "input <id> <capacity> <kind at 38> <kind at 40>", or the line "refuse" for
// a printer that does not answer; without the file the printer does not
// answer either. Each call is recorded as a line of <state folder>/VJKEW1BJ.txt.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "byteorder.h"
#include "outside/support/statelog.h"
#include "win/plat.h"
#include "win/windows.h"

namespace {

constexpr char kCallFile[] = "VJKEW1BJ.txt";
constexpr char kScriptFile[] = "VJKEW1BJ-printer.txt";

// The parts of the printer configuration record that the driver reads: the
// number of input records at 128 and their address at 132.
constexpr size_t kRecordBytes = 160;
constexpr size_t kInputCountAt = 128;
constexpr size_t kInputsAt = 132;
constexpr size_t kInputBytes = 64;

struct INPUT {
  unsigned id, capacity, kind38, kind40;
};

// The scripted inputs; false when the printer is not to answer.
bool ReadScript(std::vector<INPUT>* inputs) {
  std::ifstream file(std::string(PlatStateDir()) + "/" + kScriptFile);
  if (!file) return false;
  for (std::string line; std::getline(file, line);) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    if (word == "refuse") return false;
    INPUT input{};
    if (word == "input" && words >> input.id >> input.capacity >> input.kind38 >> input.kind40)
      inputs->push_back(input);
  }
  return true;
}

// A configuration record with the inputs in one block after it.
BYTE* BuildRecord(const std::vector<INPUT>& inputs) {
  auto* record = static_cast<BYTE*>(GlobalAlloc(GPTR, kRecordBytes + inputs.size() * kInputBytes));
  if (record == nullptr) return nullptr;
  BYTE* at = record + kRecordBytes;
  for (size_t i = 0; i < inputs.size(); i++) {
    BYTE* input = at + i * kInputBytes;
    Put16Le(input + 2, inputs[i].id);
    Put32Le(input + 4, inputs[i].capacity);
    Put16Le(input + 38, inputs[i].kind38);
    Put16Le(input + 40, inputs[i].kind40);
  }
  Put32Le(record + kInputCountAt, static_cast<unsigned>(inputs.size()));
  BYTE* address = inputs.empty() ? nullptr : at;
  std::memcpy(record + kInputsAt, &address, sizeof address);
  return record;
}

}  // namespace

// Asks the printer `printerName` on `port` for the configuration of kind
// `kind`; 0 with a new record in *recordOut (freed by FreeDrvNPAData), 1 when
// the printer does not answer (*recordOut null).
TVR_EXPORT DWORD WINAPI GetDrvNPAData(LPCSTR printerName, LPCSTR port, DWORD kind, PVOID* recordOut, DWORD mode) {
  char numbers[2][16];
  std::snprintf(numbers[0], sizeof numbers[0], "%lu", static_cast<unsigned long>(kind));
  std::snprintf(numbers[1], sizeof numbers[1], "%lu", static_cast<unsigned long>(mode));
  AppendStateLine(kCallFile, {"GetDrvNPAData", printerName, port, numbers[0], numbers[1]});
  if (recordOut == nullptr) return 1;
  *recordOut = nullptr;
  std::vector<INPUT> inputs;
  if (!ReadScript(&inputs)) return 1;
  *recordOut = BuildRecord(inputs);
  return *recordOut != nullptr ? 0 : 1;
}

// Frees a record of GetDrvNPAData.
TVR_EXPORT VOID WINAPI FreeDrvNPAData(PVOID record) {
  AppendStateLine(kCallFile, {"FreeDrvNPAData", record != nullptr ? "record" : "(null)"});
  if (record != nullptr) GlobalFree(record);
}
