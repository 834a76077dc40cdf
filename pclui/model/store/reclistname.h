// Id-and-name lists: printer-data record lists whose records are {1: 16-bit
// id, 2: a name}, such as the names of custom paper types and bins; a name
// may be binary, kept as upper-case hexadecimal text.
#pragma once

#include "pclui/model/store/reclist.h"

// The longest binary name kept (bytes), and so 128 hexadecimal characters.
inline constexpr DWORD kRecMaxBinaryName = 64;

// Empties the list value `valueName` of the printer (the value becomes an
// empty REG_BINARY value, also when it held damaged bytes). TRUE when it was
// written or was empty already; FALSE when the list cannot be opened or the
// write was refused (the last error tells).
BOOL RECLIST_ClearValue(LPCSTR printerName, LPCSTR valueName);

// Stores `name` under `id`: deletes the first record whose item 1 is the id,
// then the first whose item 2 equals the text to be stored (without regard to
// case), and appends {1: id, 2: text and its NUL}. With `binaryLength`
// nonzero the name is that many bytes (at most 64 are kept) stored as
// hexadecimal text, high nibble first ("01ABFF" for 01 AB FF). Answers 1 when
// the record was appended and the list written back; 0 for an id that is not
// positive, a NULL name, a list that cannot be opened, or a write refused.
BOOL RECLIST_PutIdName(LPCSTR printerName, LPCSTR valueName, int id, LPCSTR name, DWORD binaryLength);

// Deletes the first record whose item 1 is `id` (positive) and writes the
// list back. Answers 0 always, as its callers expect.
BOOL RECLIST_DeleteId(LPCSTR printerName, LPCSTR valueName, int id);

// Copies the item-2 text of the first record whose item 1 is `id` into
// `buffer` of `bufferSize` bytes (cut to fit, always NUL-terminated); with
// `decode` the hexadecimal text is turned back into bytes instead (two
// characters a byte, characters other than 0-9 and A-F read as 0; half as
// many bytes as the text has characters, cut to the buffer). Answers 1 when
// the id was found, else 0.
BOOL RECLIST_GetNameById(LPCSTR printerName, LPCSTR valueName, int id, LPBYTE buffer, DWORD bufferSize,
                         BOOL decode);
