// Key derivation at the formats' default work factors, and AES-CBC
// decryption throughput, as the module runs them (on the platform's crypto
// library: nettle on Linux, the system's CNG on Windows).
//   tamblo-bench-crypto [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crypto/AesCbc.h"
#include "crypto/KeyDerivation.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes the shortest run rather than the mean, since other work on the machine can only make a run
// longer.
template <typename Fn>
double BestMs(int runs, Fn fn) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::string text = "correct horse battery";
  const unrar::SecretBytes password(text.data(), text.size());
  uint8_t salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

  unrar::Rar5Keys rar5;
  // The work factor is an exponent: 15 gives the 2^15 = 32768 rounds named in the line printed
  // below.
  const double pbkdf2 = BestMs(runs, [&] { unrar::DeriveRar5Keys(password, salt, 15, rar5); });
  unrar::Rar3Keys rar3;
  const double sha1 = BestMs(runs, [&] { unrar::DeriveRar3Keys(password, salt, 8, rar3); });
  std::printf("RAR5 key, hash key and check (PBKDF2-HMAC-SHA256, 2^15+32 rounds): %.1f ms\n", pbkdf2);
  std::printf("RAR3 key and IV (SHA-1, 2^18 rounds, %zu-character password): %.1f ms\n", text.size(), sha1);

  // 256 << 20 bytes is 1024 blocks of 256 KiB exactly, so the last block ends where the buffer
  // does.
  std::vector<uint8_t> data(256u << 20, 0x5A);
  for (unsigned keySize : {16u, 32u}) {
    unrar::AesCbc aes;
    // The keys derived above are used again and the 16 salt bytes serve as the initial vector;
    // only the speed counts, not what comes out.
    aes.Start(keySize == 16 ? rar3.key.data() : rar5.key.data(), keySize, salt);
    const double ms = BestMs(runs, [&] {
      // Works in place, so each run decrypts what the one before it left.
      for (size_t at = 0; at < data.size(); at += 256 * 1024) aes.Decrypt(data.data() + at, 256 * 1024);
    });
    // 256 MiB over the best time in seconds: 128 ms would give 2000 MiB/s.
    std::printf("AES-%u-CBC decryption, 256 MiB in 256 KiB blocks: %.0f ms (%.0f MiB/s)\n", keySize * 8, ms,
                256.0 / (ms / 1000.0));
  }
  return 0;
}
