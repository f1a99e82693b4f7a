// The split of a data line into fields by the rule of NextField, with the
// places written through a pointer: for a line of up to 64 characters from
// bit masks of its commas and blanks, for a longer one field by field.
#pragma once

#include <cstdint>
#include <string_view>

#include "tables/byte_masks.h"
#include "tables/line_rule.h"

// Where one field lies in its row's text. A row is at most one line, so 16
// bits hold both; a field costs four bytes, not a string of its own. Left
// uninitialised by default: the table's room for them is never cleared.
struct FieldSpan {
  std::uint16_t start;
  std::uint16_t size;
};

// Writes the places of the fields of text (a data line, so without leading
// blanks, of at most 65535 characters, with 64 bytes readable from its start
// on) from out on, as NextField gives them; returns the end of what it wrote.
// out must have room for MaxFields(text.size()) places.
inline FieldSpan* SplitFields(std::string_view text, FieldSpan* out) {
  const std::size_t size = text.size();
  if (size > 64) {
    std::size_t pos = 0;
    while (std::optional<std::string_view> field = NextField(text, &pos)) {
      *out++ = {static_cast<std::uint16_t>(field->data() - text.data()),
                static_cast<std::uint16_t>(field->size())};
    }
    return out;
  }
  const std::uint64_t inText = size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
  const FieldMasks masks = FieldMasksOf(text.data());
  const std::uint64_t commas = masks.commas & inText;
  const std::uint64_t others = ~commas & inText;
  const std::uint64_t nonBlanks = others & ~masks.blanks;
  // A field is a run of bytes that are no comma; it begins at its first
  // byte that is no blank, or is empty at the run's end.
  std::uint64_t runStarts = others & ((commas << 1) | 1);
  while (runStarts != 0) {
    const int first = LowestBit(runStarts);
    const std::uint64_t fromFirst = ~std::uint64_t{0} << first;
    const std::uint64_t commasAfter = commas & fromFirst;
    const std::size_t end = commasAfter != 0 ? static_cast<std::size_t>(LowestBit(commasAfter)) : size;
    const std::uint64_t lettersAfter = nonBlanks & fromFirst;
    std::size_t start = lettersAfter != 0 ? static_cast<std::size_t>(LowestBit(lettersAfter)) : end;
    if (start > end) start = end;
    *out++ = {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end - start)};
    runStarts &= runStarts - 1;
  }
  return out;
}
