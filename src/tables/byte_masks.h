// Which of 64 bytes are line feeds, NULs, Ctrl-Z, commas or blanks, as bit
// masks (bit i for byte i), so that a reader finds them 64 at a time. The
// SSE2 form, which every x86-64 target has, is the one taken where the
// compiler offers it; every other target takes the portable form. Both are
// here so that the tests can hold them against each other.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bytes that a table file's lines end at, or that the line rule treats apart.
struct LineMasks {
  std::uint64_t lineFeeds = 0;
  std::uint64_t stops = 0;  // NUL or Ctrl-Z: the per-line path takes their lines
};

// Bytes that split a data line into fields.
struct FieldMasks {
  std::uint64_t commas = 0;
  std::uint64_t blanks = 0;
};

inline constexpr char kCtrlZByte = 0x1A;

// The bytes that a buffer holds after its data, so that 64 bytes may be
// looked at from any place in the data; never data themselves.
inline constexpr std::size_t kReadPadding = 64;

inline std::uint64_t PortableMaskOf(const char* bytes, char wanted) {
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) mask |= std::uint64_t{bytes[i] == wanted} << i;
  return mask;
}

inline LineMasks PortableLineMasks(const char* bytes) {
  return {PortableMaskOf(bytes, '\n'),
          PortableMaskOf(bytes, '\0') | PortableMaskOf(bytes, kCtrlZByte)};
}

inline FieldMasks PortableFieldMasks(const char* bytes) {
  return {PortableMaskOf(bytes, ','), PortableMaskOf(bytes, ' ')};
}

#if defined(__SSE2__)

// The 64 bytes at bytes (any alignment) in four registers.
struct Sse2Chunk {
  __m128i part[4];
};

inline Sse2Chunk LoadSse2Chunk(const char* bytes) {
  Sse2Chunk chunk;
  for (int k = 0; k < 4; ++k) {
    chunk.part[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * k));
  }
  return chunk;
}

inline std::uint64_t Sse2MaskOf(const Sse2Chunk& chunk, char wanted) {
  const __m128i pattern = _mm_set1_epi8(wanted);
  std::uint64_t mask = 0;
  for (int k = 0; k < 4; ++k) {
    auto bits =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk.part[k], pattern)));
    mask |= std::uint64_t{bits} << (16 * k);
  }
  return mask;
}

inline LineMasks Sse2LineMasks(const char* bytes) {
  Sse2Chunk chunk = LoadSse2Chunk(bytes);
  const __m128i nul = _mm_setzero_si128();
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZByte);
  __m128i stops[4];
  for (int k = 0; k < 4; ++k) {
    stops[k] =
        _mm_or_si128(_mm_cmpeq_epi8(chunk.part[k], nul), _mm_cmpeq_epi8(chunk.part[k], ctrlZ));
  }
  LineMasks masks{Sse2MaskOf(chunk, '\n'), 0};
  // Nearly every chunk has neither: one test tells so, and only a chunk with
  // one has its places taken.
  __m128i any = _mm_or_si128(_mm_or_si128(stops[0], stops[1]), _mm_or_si128(stops[2], stops[3]));
  if (_mm_movemask_epi8(any) != 0) {
    for (int k = 0; k < 4; ++k) {
      auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(stops[k]));
      masks.stops |= std::uint64_t{bits} << (16 * k);
    }
  }
  return masks;
}

inline FieldMasks Sse2FieldMasks(const char* bytes) {
  Sse2Chunk chunk = LoadSse2Chunk(bytes);
  return {Sse2MaskOf(chunk, ','), Sse2MaskOf(chunk, ' ')};
}

// The masks of the 64 bytes at bytes, all of which must be readable.
inline LineMasks LineMasksOf(const char* bytes) {
  return Sse2LineMasks(bytes);
}
inline FieldMasks FieldMasksOf(const char* bytes) {
  return Sse2FieldMasks(bytes);
}

#else

inline LineMasks LineMasksOf(const char* bytes) {
  return PortableLineMasks(bytes);
}
inline FieldMasks FieldMasksOf(const char* bytes) {
  return PortableFieldMasks(bytes);
}

#endif

// The index of the lowest bit set in mask, which must not be 0.
inline int LowestBit(std::uint64_t mask) {
  return std::countr_zero(mask);
}
