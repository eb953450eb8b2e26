// libgcrypt must be told once, before any other call, that the process wants
// no secure-memory pool (keys live in our own wiped buffers instead).
#pragma once

namespace unrar {
void EnsureGcryptReady();
}
