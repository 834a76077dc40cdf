// The generic converters of the settings table: numbers with a range, values
// through a map, scaled values, accessor-mapped values and plain value items,
// each item a chunk {id: little-endian value of the descriptor's size}.
#include <cstring>

#include "byteorder.h"
#include "pclui/model/dcd/dvcfg.h"

namespace {

// The number of bytes written for a value: at most 4 (a larger or negative
// size counts as 4).
WORD DcdSize(WORD size) { return size == 0 || size > 4 ? 4 : size; }

// An offset at or past the end of PCLDEVMODE gives null, which the converters below treat as
// "nothing to do" and answer with 0.
BYTE* FieldOf(DVCFGCONTEXT* context, WORD offset) {
  return offset < sizeof(PCLDEVMODE) ? reinterpret_cast<BYTE*>(context->devmode) + offset : nullptr;
}

// A value taken at a field's width: its low bytes, sign- or zero-extended.
LONG AtWidth(LONG value, SHORT width) {
  // Narrowing 65535 gives -1 at kDvS16 but 65535 at kDvU16; 300 at the default one-byte width
  // gives 44.
  switch (width) {
    case kDvU32:
    case kDvS32:
      return value;
    case kDvU16:
      return static_cast<WORD>(value);
    case kDvS16:
      return static_cast<SHORT>(value);
    case kDvS8:
      return static_cast<signed char>(value);
    default:
      return static_cast<BYTE>(value);
  }
}

// The bounds are narrowed like the value, so a descriptor may give an unsigned 16-bit maximum as
// -1 and it counts as 65535. A negative width marks a signed type; the others must be compared as
// DWORD, or large 32-bit values would look negative.
bool InRange(LONG value, SHORT width, LONG minimum, LONG maximum) {
  const LONG v = AtWidth(value, width), lo = AtWidth(minimum, width), hi = AtWidth(maximum, width);
  if (width < 0) return lo <= v && v <= hi;
  return DWORD(lo) <= DWORD(v) && DWORD(v) <= DWORD(hi);
}

}  // namespace

LONG GetFieldValue(const BYTE* field, SHORT width) {
  switch (width) {
    case kDvU32:
    case kDvS32:
      return static_cast<LONG>(Get32Le(field));
    case kDvU16:
    case kDvS16:
      return AtWidth(Get16Le(field), width);
    default:
      return AtWidth(field[0], width);
  }
}

// Only the low bytes are stored, without a range check; callers that need one use
// SetClampedFieldValue.
void SetFieldValue(BYTE* field, SHORT width, LONG value) {
  if (width == kDvU32 || width == kDvS32)
    Put32Le(field, static_cast<DWORD>(value));
  else if (width == kDvU16 || width == kDvS16)
    Put16Le(field, static_cast<WORD>(value));
  else
    field[0] = static_cast<BYTE>(value);
}

// The fallback is narrowed to the width but not tested against the range, so it may lie outside
// it.
LONG GetClampedFieldValue(const BYTE* field, SHORT width, LONG minimum, LONG maximum, LONG fallback) {
  const LONG value = GetFieldValue(field, width);
  return InRange(value, width, minimum, maximum) ? value : AtWidth(fallback, width);
}

// The range test sees the value at the field's width, which is exactly what gets stored: 65537 for
// a 16-bit unsigned field is tested, and stored, as 1. The unnamed parameter is the payload's byte
// count, which plays no part here.
void SetClampedFieldValue(LONG value, DWORD, BYTE* field, SHORT width, LONG minimum, LONG maximum, LONG fallback) {
  SetFieldValue(field, width, InRange(value, width, minimum, maximum) ? value : fallback);
}

// Multiplying first keeps the precision: 5 * 3 / 2 gives 7, while dividing first would give 6. The
// division drops the fraction, and the product must fit in 32 bits. A zero divisor yields 0
// instead of a division fault.
LONG ScaleValue(LONG value, SHORT width, WORD multiplier, WORD divisor) {
  if (divisor == 0) return 0;
  const LONG v = AtWidth(value, width);
  if (width < 0) return v * LONG(multiplier) / LONG(divisor);
  return static_cast<LONG>(DWORD(v) * multiplier / divisor);
}

// The sign bit is taken from the payload's own width: 0xFFFE read from two bytes is -2, while from
// four bytes it is 65534.
LONG SignExtendValue(DWORD value, DWORD byteCount) {
  if (byteCount == 2) return static_cast<SHORT>(value);
  if (byteCount == 4) return static_cast<LONG>(value);
  return static_cast<signed char>(value);
}

// The first matching pair wins, so when several pairs share a value their order in the map decides
// which one is used. Both a missing map and an unknown value give null.
const DVCFGPAIR* FindDvPair(const DVCFGMAP* map, LONG value, bool byDcd) {
  if (map == nullptr) return nullptr;
  const WORD count = static_cast<WORD>(map->count);
  for (WORD i = 0; i < count; ++i)
    if ((byDcd ? map->pairs[i].dcd : map->pairs[i].devmode) == value) return &map->pairs[i];
  return nullptr;
}

short WriteValueItem(PTAGSTREAM* stream, DVCFGCONTEXT*, DWORD id, const void* data, DWORD count) {
  if (!TAGSTREAM_OpenChunk(stream, id)) return -1;
  if (!TAGSTREAM_Write(stream, data, count) || !TAGSTREAM_CloseChunk(stream)) return -1;
  return 1;
}

// The bytes are laid out low byte first, so a shorter size keeps the low part: 0x1234 with size 1
// writes 34, with size 2 writes 34 12.
short WriteNumberItem(PTAGSTREAM* stream, DWORD id, DWORD value, WORD size) {
  BYTE bytes[4];
  Put32Le(bytes, value);
  return WriteValueItem(stream, nullptr, id, bytes, DcdSize(size));
}

// The zeroed buffer extends a short payload: bytes 2C 01 give 300 and a count of 2. Callers use
// the count to spot an empty item and to find the sign bit. Payload beyond four bytes is not read.
DWORD ReadNumberPayload(PTAGSTREAM* stream, DWORD* value) {
  BYTE bytes[4] = {};
  const DWORD count = TAGSTREAM_Read(stream, bytes, sizeof bytes);
  *value = Get32Le(bytes);
  return count;
}

short WriteNumberField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* argument) {
  const auto* d = static_cast<const DVCFGNUMBER*>(argument);
  const BYTE* field = FieldOf(context, d->offset);
  if (field == nullptr) return 0;
  // An out-of-range setting travels as its fallback, while the field itself stays as it was.
  const LONG value = GetClampedFieldValue(field, d->width, d->minimum, d->maximum, d->fallback);
  return WriteNumberItem(stream, id, static_cast<DWORD>(value), d->dcdSize);
}

short ReadNumberField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* argument) {
  const auto* d = static_cast<const DVCFGNUMBER*>(argument);
  BYTE* field = FieldOf(context, d->offset);
  DWORD raw = 0;
  const DWORD count = ReadNumberPayload(stream, &raw);
  if (field == nullptr || count == 0) return 0;
  // A signed value is extended from the payload's width, not the field's, so FF FF from a two-byte
  // item reaches a 32-bit signed field as -1. An unsigned field receives 65535.
  const LONG value = d->width < 0 ? SignExtendValue(raw, count) : static_cast<LONG>(raw);
  SetClampedFieldValue(value, count, field, d->width, d->minimum, d->maximum, d->fallback);
  // The result is 1 even when the value was out of range and the fallback was stored instead.
  return 1;
}

short WriteMappedField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* argument) {
  const auto* d = static_cast<const DVCFGFIELD*>(argument);
  const BYTE* field = FieldOf(context, d->offset);
  if (field == nullptr) return 0;
  const DVCFGPAIR* pair = FindDvPair(d->map, GetFieldValue(field, d->width), false);
  // A setting the map does not know is left out of the block rather than written as some default.
  if (pair == nullptr) return 0;
  return WriteNumberItem(stream, id, static_cast<DWORD>(pair->dcd), d->dcdSize);
}

short ReadMappedField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* argument) {
  const auto* d = static_cast<const DVCFGFIELD*>(argument);
  BYTE* field = FieldOf(context, d->offset);
  DWORD raw = 0;
  if (field == nullptr || ReadNumberPayload(stream, &raw) == 0) return 0;
  // The payload is compared zero-extended: a single byte FF matches a map entry of 255, not one of
  // -1. Without a match the field keeps its value.
  const DVCFGPAIR* pair = FindDvPair(d->map, static_cast<LONG>(raw), true);
  if (pair == nullptr) return 0;
  SetFieldValue(field, d->width, pair->devmode);
  return 1;
}

short WriteScaledField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* argument) {
  const auto* d = static_cast<const DVCFGSCALED*>(argument);
  const BYTE* field = FieldOf(context, d->offset);
  if (field == nullptr) return 0;
  // No range is applied here, unlike in WriteNumberField, and a descriptor with a zero divisor
  // writes 0.
  const LONG value = ScaleValue(GetFieldValue(field, d->width), d->width, d->multiplier, d->divisor);
  return WriteNumberItem(stream, id, static_cast<DWORD>(value), d->dcdSize);
}

namespace {

// Stores the `count`-byte number `raw` of a block, scaled back, in the field.
void SetScaledValue(const DVCFGSCALED* d, BYTE* field, DWORD raw, DWORD count) {
  const LONG value = d->width < 0 ? SignExtendValue(raw, count) : static_cast<LONG>(raw);
  // The read width follows the number of bytes the block carried.
  const SHORT readWidth = count == 2 ? (d->width < 0 ? kDvS16 : kDvU16)
                          : count == 4 ? (d->width < 0 ? kDvS32 : kDvU32)
                                       : (d->width < 0 ? kDvS8 : kDvU8);
  // Multiplier and divisor swap places to undo the scaling. As both directions drop fractions, the
  // round trip can lose a little: with 3 and 2, a field of 5 travels as 7 and comes back as 14 / 3
  // = 4.
  SetFieldValue(field, d->width, ScaleValue(value, readWidth, d->divisor, d->multiplier));
}

}  // namespace

short ReadScaledField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* argument) {
  const auto* d = static_cast<const DVCFGSCALED*>(argument);
  BYTE* field = FieldOf(context, d->offset);
  DWORD raw = 0;
  const DWORD count = ReadNumberPayload(stream, &raw);
  // The multiplier is the divisor in this direction. Without this test ScaleValue would return 0
  // and that would overwrite the field.
  if (field == nullptr || count == 0 || d->multiplier == 0) return 0;
  SetScaledValue(d, field, raw, count);
  return 1;
}

short ReadInstalledMemoryField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* argument) {
  const auto* d = static_cast<const DVCFGSCALED*>(argument);
  BYTE* field = FieldOf(context, d->offset);
  DWORD raw = 0;
  const DWORD count = ReadNumberPayload(stream, &raw);
  if (field == nullptr || count == 0 || d->multiplier == 0) return 0;
  // Amounts from 1 to 1023 are taken as already in the field's unit and stored unscaled; 0 and
  // anything from 1024 up is scaled back. With multiplier 1024 and divisor 1, both 512 and 524288
  // end up as 512.
  if (raw > 0 && raw < 1024)
    SetFieldValue(field, d->width, static_cast<LONG>(raw));
  else
    SetScaledValue(d, field, raw, count);
  return 1;
}

short WriteAccessorField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD id, const void* argument) {
  const auto* d = static_cast<const DVCFGACCESSOR*>(argument);
  LONG value = 0;
  // FALSE asks the accessor to fetch the setting into value; ReadAccessorField passes TRUE to
  // store it.
  if (d->accessor == nullptr || !d->accessor(context, FALSE, &value)) return 0;
  const DVCFGPAIR* pair = FindDvPair(d->map, value, false);
  if (pair == nullptr) return 0;
  return WriteNumberItem(stream, id, static_cast<DWORD>(pair->dcd), d->dcdSize);
}

short ReadAccessorField(PTAGSTREAM* stream, DVCFGCONTEXT* context, DWORD, const void* argument) {
  const auto* d = static_cast<const DVCFGACCESSOR*>(argument);
  DWORD raw = 0;
  if (d->accessor == nullptr || ReadNumberPayload(stream, &raw) == 0) return 0;
  const DVCFGPAIR* pair = FindDvPair(d->map, static_cast<LONG>(raw), true);
  if (pair == nullptr) return 0;
  // The accessor takes a pointer to a writable LONG, so it gets a copy and the constant map stays
  // untouched. A code missing from the map has already returned above and does not reach the
  // accessor.
  LONG value = pair->devmode;
  return d->accessor(context, TRUE, &value) ? 1 : 0;
}

DWORD ReadDcdText(PTAGSTREAM* stream, LPWORD code, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  DWORD count = ReadStringItem(stream, code, reinterpret_cast<LPBYTE>(buffer), size);
  // One byte is kept back for the terminator: a count of 260 in a 260-byte buffer becomes 259. A
  // terminator carried in the payload is then taken off the length, so "AB" sent as three bytes
  // returns 2.
  if (count > size - 1) count = size - 1;
  if (count > 0 && buffer[count - 1] == '\0') --count;
  buffer[count] = '\0';
  return count;
}
