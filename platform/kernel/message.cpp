// FormatMessageW for the system's error texts: a table of the codes the
// drivers report, each text as Windows words it, with its closing "\r\n".
#include <algorithm>
#include <iterator>
#include <string_view>

#include "internal.h"
#include "win/error.h"
#include "win/memory.h"

namespace {

// Answers FormatMessageW from a constant table of texts. The call first refuses requests other
// than a plain system message, then finds the code by binary search, and last copies the text into
// the caller's buffer or into a block it allocates for the caller. Failures return 0, a length
// that no text in the table has.
struct SystemText {
  DWORD code;
  std::u16string_view text;
};

// Sorted by code.
constexpr SystemText kSystemTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, u"Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough storage is available to process this command.\r\n"},
    {ERROR_INVALID_DATA, u"The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, u"Not enough storage is available to complete this operation.\r\n"},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {WAIT_TIMEOUT, u"The wait operation timed out.\r\n"},
};
// The binary search in FindText needs this order, so an entry put in the wrong place stops the
// build.
static_assert(std::is_sorted(std::begin(kSystemTexts), std::end(kSystemTexts),
                             [](const SystemText& a, const SystemText& b) { return a.code < b.code; }));

// The search stops at the first entry not below the code, so a missing code lands on its larger
// neighbour: 4 stops at ERROR_ACCESS_DENIED (5). The equality test turns that into null.
const SystemText* FindText(DWORD code) {
  auto it = std::lower_bound(std::begin(kSystemTexts), std::end(kSystemTexts), code,
                             [](const SystemText& entry, DWORD wanted) { return entry.code < wanted; });
  return it != std::end(kSystemTexts) && it->code == code ? it : nullptr;
}

DWORD Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

}  // namespace

extern "C" DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD, LPWSTR buffer,
                                       DWORD size, va_list*) {
  if (tvr::InjectedFailure("FormatMessageW")) return 0;
  constexpr DWORD kOtherSources = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE;
  // A null buffer is refused in both modes, since the allocating mode writes the new block's
  // address through it.
  if (buffer == nullptr || (flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (flags & kOtherSources) != 0 ||
      (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) != 0 || source != nullptr) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  const SystemText* found = FindText(messageId);
  if (found == nullptr) return Fail(ERROR_MR_MID_NOT_FOUND);
  const DWORD length = static_cast<DWORD>(found->text.size());
  WCHAR* out = buffer;
  if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
    // When allocating, size is a minimum: "Access is denied." with its line end has 19 units, so
    // size 0 gives a block of 20 units and size 64 one of 64. The caller owns the block.
    const DWORD chars = std::max(length + 1, size);
    out = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, chars * sizeof(WCHAR)));
    if (out == nullptr) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    *reinterpret_cast<LPWSTR*>(buffer) = out;
  } else if (size < length + 1) {
    // A text that does not fit is not cut: those 19 units need a size of at least 20, and the
    // buffer stays untouched otherwise.
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::copy(found->text.begin(), found->text.end(), out);
  // The copied view carries no terminator, so it is added here; the returned length leaves it out.
  out[length] = 0;
  return length;
}
