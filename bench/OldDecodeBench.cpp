// The RAR 1.5 and 2.0 decoders alone: every compressed entry of an archive (or volume
// set) decoded from memory into a CRC32, best and median of N runs.
//
//   tamblo-bench-rar20 FIRST_VOLUME [RUNS]
#include "Rar4DecodeRuns.h"

int main(int argc, char** argv) {
  return tamblo::bench::RunRar4Decodes(argc, argv, [] {
    return [rar15 = unrar::MakeRar15Decoder(),
            rar20 = unrar::MakeRar20Decoder()](const tamblo::test::PackedEntry& e) -> unrar::Decoder& {
      return e.unpVersion < 20 ? *rar15 : *rar20;
    };
  });
}
