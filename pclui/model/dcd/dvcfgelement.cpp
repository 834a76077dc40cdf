// The element frames of the DCD list items: writing one element chunk per
// list element, walking the elements and their children when reading, and
// the value-code leaves of macro and font-file values.
#include "pclui/model/dcd/dvcfgelement.h"

#include <cstring>

#include "byteorder.h"

namespace {

// The value codes of the values 1 to 5.
constexpr DWORD kValueCodes[] = {39, 40, 41, 48, 49};

}  // namespace

// The item chunk has to be opened before anyone knows whether an element will be kept, so it is
// closed or discarded only at the end. With writer results 1, 0, 1 two elements stay and the call
// returns 1; with 0, 0 the whole item is dropped.
short WriteDvElementList(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, WORD count, DVELEMENTWRITER writer,
                         const void* list) {
  if (count == 0 || writer == nullptr) return 0;
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  bool written = false;
  for (WORD i = 0; i < count; ++i) {
    if (!TAGSTREAM_OpenChunk(stream, kDvElementId)) return -1;
    const short result = writer(stream, context, list, i);
    // Both the item and the element chunk are still open here, so a caller must stop using the
    // stream on -1.
    if (result < 0) return -1;
    if (result > 0) {
      if (!TAGSTREAM_CloseChunk(stream)) return -1;
      written = true;
    } else if (!TAGSTREAM_DiscardChunk(stream)) {
      return -1;
    }
  }
  if (written) return TAGSTREAM_CloseChunk(stream) ? 1 : -1;
  return TAGSTREAM_DiscardChunk(stream) ? 0 : -1;
}

short ReadDvElementList(PTAGSTREAM* stream, DVCFGCONTEXT* context, DVELEMENTREADER reader, void* state) {
  short stored = 0;
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    // Tag 0x10000 gives 1 and is read; 0x20201 gives 2 and is only entered and left.
    if ((tag >> 16) == 1) {
      const short result = reader(stream, context, state);
      if (result < 0) {
        // The element is left even after a reader failure; the close result no longer matters
        // because -1 is returned anyway.
        TAGSTREAM_CloseChunk(stream);
        return -1;
      }
      if (result > 0) stored = 1;
    }
    if (!TAGSTREAM_CloseChunk(stream)) return -1;
  }
  return stored;
}

BOOL ReadDvChildren(PTAGSTREAM* stream, DVCHILDREADER reader, void* state) {
  DWORD tag = 0;
  while (TAGSTREAM_EnterChunk(stream, &tag)) {
    // The reader returns nothing, so a child with a bad payload cannot end the walk; only a failed
    // close does.
    reader(stream, tag, state);
    if (!TAGSTREAM_CloseChunk(stream)) return FALSE;
  }
  return TRUE;
}

short WriteDvNumberChild(PTAGSTREAM* stream, DWORD id, LONG value) {
  return WriteNumberItem(stream, id, static_cast<DWORD>(value), 4);
}

short WriteDvTextChild(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, LPCSTR text) {
  const DWORD length = text != nullptr ? static_cast<DWORD>(std::strlen(text)) : 0;
  return WriteStringItem(stream, context, id, 0, text, length);
}

// Two payload bytes FF FF give 65535, not -1, so a signed meaning needs all four bytes.
BOOL ReadDvNumberChild(PTAGSTREAM* stream, LONG* value) {
  DWORD raw = 0;
  if (ReadNumberPayload(stream, &raw) == 0) return FALSE;
  *value = static_cast<LONG>(raw);
  return TRUE;
}

// Value 4 takes entry 3, code 48; 0 is free to mean "no code" because the table does not hold it.
DWORD DvValueToCode(WORD value) { return value >= 1 && value <= 5 ? kValueCodes[value - 1] : 0; }

WORD DvCodeToValue(DWORD code) {
  for (WORD i = 0; i < 5; ++i)
    if (kValueCodes[i] == code) return static_cast<WORD>(i + 1);
  return 0;
}

short WriteDvValueCode(PTAGSTREAM* stream, DWORD id, WORD value) {
  const DWORD code = DvValueToCode(value);
  if (code == 0) return 0;
  BYTE leaf[kDvValueCodeSize];
  Put32Le(leaf, kDvValueCodeSize);
  Put32Le(leaf + 4, code);
  Put32Le(leaf + 8, 0);
  const bool ok = TAGSTREAM_OpenChunk(stream, id) && TAGSTREAM_Write(stream, leaf, sizeof leaf) &&
                  TAGSTREAM_CloseChunk(stream);
  return ok ? 1 : -1;
}

WORD ReadDvValueCode(PTAGSTREAM* stream) {
  BYTE leaf[8] = {};
  // The length is tested before the first word is looked at. The third word that WriteDvValueCode
  // adds is not needed here.
  if (TAGSTREAM_Read(stream, leaf, sizeof leaf) < sizeof leaf || Get32Le(leaf) < 8) return 0;
  return DvCodeToValue(Get32Le(leaf + 4));
}
