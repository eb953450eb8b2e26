// Copies a large stored entry with reading and writing overlapped: a thread
// reads the next piece of packed data while the caller's thread hands the
// previous one to the sink (which writes it while its hash runs elsewhere).
#pragma once

#include <cstdint>

#include "stream/PackedSource.h"
#include "stream/UnpackSink.h"

namespace unrar {

// Everything of in into out, result set to RAR_SUCCESS, the source's failure
// or the sink's. False, with nothing read, when no thread can be had.
bool CopyOverlapped(PackedSource& in, UnpackSink& out, int& result);

}  // namespace unrar
