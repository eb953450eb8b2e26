// Reads the blocks of one volume in one RAR format.
//
// A reader only parses and checks headers; it never reads entry data and
// never decides about volumes, merging or what counts as an entry: that is
// the walker's job. After any non-zero result the volume is not read further.
#pragma once

#include <memory>

#include "ArchiveInfo.h"
#include "Block.h"
#include "RarLibrary.h"

namespace unrar {

class KeyRing;
class VolumeFile;

class FormatReader {
public:
  virtual ~FormatReader() = default;

  // Reads the archive header that follows the signature at info.signatureOffset.
  // RAR_SUCCESS, RAR_BAD_ARCHIVE or RAR_MISSING_PASSWORD (headers encrypted:
  // info.encryptedHeaders is set and Unlock can go on from there).
  virtual int ReadArchiveHeader(ArchiveInfo& info) = 0;

  // After RAR_MISSING_PASSWORD: reads every later header with the ring's
  // password, finishing `info` where the archive header was encrypted too.
  // RAR_SUCCESS; RAR_BAD_PASSWORD when the password is known to be wrong
  // (check value, or the first encrypted header does not decrypt); or the
  // errors of ReadBlock. The ring must outlive the reader.
  virtual int Unlock(KeyRing& keys, ArchiveInfo& info) = 0;

  // Reads the block at the file's position and leaves the position after its
  // data. RAR_SUCCESS, RAR_END_OF_ARCHIVE (no further block in this volume),
  // RAR_BAD_ARCHIVE or RAR_READ_ERROR.
  virtual int ReadBlock(Block& block) = 0;

  static std::unique_ptr<FormatReader> Create(int format, VolumeFile& file);

  // After RAR_BAD_ARCHIVE: the volume's file ended inside a header or the
  // data one announced (cut off, or a size field gone wrong), rather than
  // a header failing its checksum or holding impossible fields.
  bool EndedEarly() const { return endedEarly_; }

protected:
  int EndsEarly() {
    endedEarly_ = true;
    return RAR_BAD_ARCHIVE;
  }

private:
  bool endedEarly_ = false;
};

}  // namespace unrar
