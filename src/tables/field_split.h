// The split of a data line into fields by the rule of NextField, with the
// places written through a pointer: for a line of up to 63 characters from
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
  if (size >= 64) {
    std::size_t pos = 0;
    while (std::optional<std::string_view> field = NextField(text, &pos)) {
      *out++ = {static_cast<std::uint16_t>(field->data() - text.data()),
                static_cast<std::uint16_t>(field->size())};
    }
    return out;
  }
  // Bit i for byte i; bit size, just past the text, is where the last field
  // ends. A field is a run of bytes that are no comma.
  const std::uint64_t pastText = std::uint64_t{1} << size;
  const FieldMasks masks = FieldMasksOf(text.data());
  const std::uint64_t commas = masks.commas & (pastText - 1);
  const std::uint64_t others = ~commas & (pastText - 1);
  const std::uint64_t runStarts = others & ((commas << 1) | 1);
  // A run's leading blanks carry its start bit on to its first other byte, or
  // to its end when it holds blanks only: the field's start.
  const std::uint64_t blanks = masks.blanks & others;
  std::uint64_t starts = (blanks + runStarts) & ~blanks;
  std::uint64_t ends = (commas | pastText) & (others << 1);
  while (starts != 0) {
    const int start = LowestBit(starts);
    const int end = LowestBit(ends);
    *out++ = {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end - start)};
    starts &= starts - 1;
    ends &= ends - 1;
  }
  return out;
}
