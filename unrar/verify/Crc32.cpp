#include "Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <array>

// The carry-less multiply and SSE4.1 work in 32-bit mode as well.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAMBLO_CRC_FOLDING 1
#endif

namespace unrar {

namespace {

// Eight tables of the reflected polynomial: table k gives a byte's CRC as
// if k zero bytes followed it, so eight bytes cost eight lookups and no
// dependency between them but the last xor.
constexpr uint32_t kPolynomial = 0xEDB88320u;
constexpr auto kSlices = [] {
  std::array<std::array<uint32_t, 256>, 8> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (kPolynomial & (0u - (c & 1)));
    t[0][i] = c;
  }
  for (size_t k = 1; k < 8; ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}();

// The CRC register (not inverted) after `size` bytes, eight at a time: for
// the short runs (headers, tails) where zlib's call and setup weigh most.
uint32_t SliceRegister(uint32_t reg, const unsigned char* p, std::size_t size) {
  for (; size >= 8; p += 8, size -= 8) {
    const uint32_t low = reg ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    reg = kSlices[7][low & 0xFF] ^ kSlices[6][(low >> 8) & 0xFF] ^ kSlices[5][(low >> 16) & 0xFF] ^ kSlices[4][low >> 24] ^
          kSlices[3][p[4]] ^ kSlices[2][p[5]] ^ kSlices[1][p[6]] ^ kSlices[0][p[7]];
  }
  for (; size > 0; ++p, --size) reg = (reg >> 8) ^ kSlices[0][(reg ^ *p) & 0xFF];
  return reg;
}

// Past this, zlib's braided loop is as fast and the tables stay cold.
constexpr std::size_t kSliceLimit = 256;

#if TAMBLO_CRC_FOLDING
// Multiplies the two halves of x by the two constants of k and adds (xor)
// both products to next: x moved forward by the distance k stands for.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The CRC register (not inverted) after size bytes; size is a multiple of 16
// and at least 64. Constants are x^n mod P, bit-reflected, for the fold
// distances 512 + 64 / 512 (k1, k2), 128 + 64 / 128 (k3, k4) and 64 (k5),
// then P and floor(x^64 / P) for the Barrett reduction.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldRegister(uint32_t reg, const unsigned char* p,
                                                                std::size_t size) {
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);

  __m128i a = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i b = Load(p + 16);
  __m128i c = Load(p + 32);
  __m128i d = Load(p + 48);
  p += 64;
  size -= 64;
  for (; size >= 64; p += 64, size -= 64) {
    a = Fold(a, k1k2, Load(p));
    b = Fold(b, k1k2, Load(p + 16));
    c = Fold(c, k1k2, Load(p + 32));
    d = Fold(d, k1k2, Load(p + 48));
  }
  a = Fold(a, k3k4, b);
  a = Fold(a, k3k4, c);
  a = Fold(a, k3k4, d);
  for (; size >= 16; p += 16, size -= 16) a = Fold(a, k3k4, Load(p));

  // 128 bits to 64, then to 32 by Barrett reduction.
  a = _mm_xor_si128(_mm_srli_si128(a, 8), _mm_clmulepi64_si128(a, k3k4, 0x10));
  a = _mm_xor_si128(_mm_srli_si128(a, 4), _mm_clmulepi64_si128(_mm_and_si128(a, low32), k5, 0x00));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(a, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(a, t), 1));
}

bool ProcessorFolds() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}
#endif

}  // namespace

bool Crc32::Folds() {
#if TAMBLO_CRC_FOLDING
  static const bool folds = ProcessorFolds();
  return folds;
#else
  return false;
#endif
}

uint32_t Crc32::UpdateTable(uint32_t crc, const void* data, std::size_t size) {
  const auto* p = static_cast<const Bytef*>(data);
  // zlib takes uInt lengths; feed large blocks in pieces.
  while (size > 0) {
    const std::size_t piece = std::min<std::size_t>(size, 1u << 30);
    crc = static_cast<uint32_t>(crc32(crc, p, static_cast<uInt>(piece)));
    p += piece;
    size -= piece;
  }
  return crc;
}

uint32_t Crc32::Update(uint32_t crc, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
#if TAMBLO_CRC_FOLDING
  if (size >= 64 && Folds()) {
    const std::size_t folded = size & ~static_cast<std::size_t>(15);
    crc = ~FoldRegister(~crc, p, folded);
    p += folded;
    size -= folded;
  }
#endif
  if (size < kSliceLimit) return ~SliceRegister(~crc, p, size);
  return UpdateTable(crc, p, size);
}

}  // namespace unrar
