// How a console write is cut into parts: a pure function of the UTF-16 text,
// so that the rule can be tested on every platform.
#pragma once

#include <cstddef>
#include <string_view>

// Older consoles refuse one write of more than about 64 KiB.
inline constexpr std::size_t kConsoleChunk = 8192;

// How many units of text the next write takes: all of it when it fits in
// limit, else limit, or one fewer where the last would be the first half of
// a surrogate pair, which the console would show as two broken characters.
template <typename Unit>
std::size_t ConsoleChunkLength(std::basic_string_view<Unit> text,
                               std::size_t limit = kConsoleChunk) {
  if (text.size() <= limit) return text.size();
  const auto last = static_cast<unsigned long>(text[limit - 1]);
  return last >= 0xD800 && last <= 0xDBFF ? limit - 1 : limit;
}
