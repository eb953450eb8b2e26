// The RAR 2.9 decoder alone: every compressed entry of an archive (or volume
// set) decoded from memory into a CRC32, best and median of N runs.
//
//   tamblo-bench-rar29 FIRST_VOLUME [RUNS]
#include "Rar4DecodeRuns.h"

int main(int argc, char** argv) {
  return tamblo::bench::RunRar4Decodes(argc, argv, [] {
    return [decoder = unrar::MakeRar29Decoder()](const tamblo::test::PackedEntry&) -> unrar::Decoder& {
      return *decoder;
    };
  });
}
