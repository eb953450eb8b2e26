// One decoder alone, fed from memory in uneven reads (DecodeInput.h); the
// build makes one target per decoder, naming it in TAMBLO_DECODE_FAMILY.
#include "DecodeInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DecodeOne(fuzz::Family::TAMBLO_DECODE_FAMILY, data, size);
  return 0;
}
