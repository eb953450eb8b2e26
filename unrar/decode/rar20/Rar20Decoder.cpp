/*
 * Decodes a stream that mixes LZ and multimedia blocks into a 1 MiB window and flushes it piece by
 * piece. DecodeEntry picks DecodeLz or DecodeAudio on each pass from audio_, which ReadTables sets
 * whenever a table block turns up. Both loops work on local copies of the reader, position and
 * history, and store them back before they call ReadTables, which reads through the members.
 * Tables, code lengths, channel turn and match history all survive into a following solid entry.
 */
#include "Rar20Decoder.h"

#include <algorithm>

#include "RarLibrary.h"
#include "decode/rar20/Rar20Tables.h"

namespace unrar {

std::unique_ptr<Decoder> MakeRar20Decoder() { return std::make_unique<rar20::Rar20Decoder>(); }

namespace rar20 {

namespace {

// The last length slot gives up to 224 + 31. Adding 3 and up to 2 for distance, or 2 and up to 3
// for a recent distance, makes 260 at most.
constexpr uint32_t kMaxMatch = 260;
constexpr unsigned kPrecodeSymbols = 19;

// The farthest distance equals the window size, so no copy reaches back over more than one full
// turn.
static_assert(kDistance.base[47] + (1u << 16) == Rar20Decoder::kWindowSize);

}  // namespace

int Rar20Decoder::DecodeEntry(PackedSource& in, UnpackSink& out, const DecodeParams& params) {
  ClearReason();
  const bool continuable = usable_;
  usable_ = false;
  if (params.format != 4 || (params.unpVersion != 20 && params.unpVersion != 26)) return RAR_NOT_SUPPORTED;
  if (params.unpackedSize > (uint64_t{1} << 62)) return Fail("unpacked size beyond any stream");
  if (params.solid) {
    if (!continuable) return Fail("solid entry without a sound stream before it");
  } else if (const int result = StartStream(); result != RAR_SUCCESS) {
    return result;
  }
  const uint64_t entryEnd = window_.Written() + params.unpackedSize;
  if (const int result = bits_.Start(in); result != RAR_SUCCESS) return result;
  // A solid entry normally goes on with the tables it inherits. An empty first entry reads none,
  // which leaves them to the first entry that has data.
  if (!haveTables_ && params.unpackedSize != 0) {
    if (const int result = ReadTables(); result != RAR_SUCCESS) return result;
  }

  while (window_.Written() < entryEnd) {
    if (const int result = bits_.Ensure(); result != RAR_SUCCESS) return result;
    if (bits_.Exhausted()) return Fail("stream ends before the entry's size");
    // Leaves room for a whole match plus the bytes its copy may write beyond it, so that a step
    // begun just before stopAt cannot overwrite unflushed output.
    const uint64_t stopAt = std::min(entryEnd, window_.Flushed() + window_.Size() - kMaxMatch - LzWindow::kCopyOverrun);
    if (const int result = audio_ ? DecodeAudio(stopAt) : DecodeLz(stopAt); result != RAR_SUCCESS) return result;
    if (const int result = window_.FlushTo(std::min(window_.Written(), entryEnd), out); result != RAR_SUCCESS)
      return result;
  }
  if (bits_.Overrun()) return Fail("packed data ends inside the last code");
  // A last match may run past the entry's end: those bytes stay in the
  // window for the next entry to refer to, but are no one's output.
  window_.MarkFlushed(window_.Written());
  usable_ = true;
  return RAR_SUCCESS;
}

int Rar20Decoder::StartStream() {
  // A stream may refer to bytes before its start, which must read as zeros.
  if (const int result = window_.AllocateZeroed(kWindowSize); result != RAR_SUCCESS) return result;
  haveTables_ = false;
  // Table blocks code lengths as differences, so a new stream must start from zeros.
  std::fill(std::begin(lengths_), std::end(lengths_), uint8_t{0});
  audio_ = false;
  channels_ = 1;
  channel_ = 0;
  std::fill(std::begin(audioChannels_), std::end(audioChannels_), AudioChannel{});
  audioDelta_ = 0;
  std::fill(std::begin(recent_), std::end(recent_), 0u);
  recentIndex_ = 0;
  lastDistance_ = lastLength_ = 0;
  return RAR_SUCCESS;
}

int Rar20Decoder::ReadTables() {
  haveTables_ = false;
  if (const int result = bits_.Ensure(); result != RAR_SUCCESS) return result;
  BitInput& in = bits_.In();
  in.Refill();
  const bool audio = in.Read(1) != 0;
  // A 0 bit clears the old lengths; a 1 bit keeps them as the base for the differences below.
  if (in.Read(1) == 0) std::fill(std::begin(lengths_), std::end(lengths_), uint8_t{0});
  unsigned count = kLzLengths;
  unsigned channels = channels_;
  if (audio) {
    channels = in.Read(2) + 1;
    count = kAudioSymbols * channels;
  }
  uint8_t preLengths[kPrecodeSymbols];
  // With the header bits this takes up to 4 + 19 * 4 = 80 bits, more than a 64-bit word can hold.
  for (uint8_t& length : preLengths) length = static_cast<uint8_t>(in.ReadSlow(4));
  HuffmanTable precode(7);
  if (const char* why = precode.Build(preLengths, kPrecodeSymbols)) return Fail(why);

  for (unsigned i = 0; i < count;) {
    if (const int result = bits_.Ensure(); result != RAR_SUCCESS) return result;
    if (bits_.Overrun()) return Fail("packed data ends inside a table");
    BitInput& bits = bits_.In();
    bits.Refill();
    const int symbol = precode.Decode(bits);
    if (symbol < 0) return Fail("code length read with a code the pre-code lacks");
    if (symbol < 16) {
      // Lengths change by a difference modulo 16: an old 14 with symbol 5 gives 19 & 15 = 3.
      lengths_[i] = static_cast<uint8_t>((lengths_[i] + symbol) & 15);
      ++i;
      continue;
    }
    unsigned run;
    uint8_t value = 0;
    // Runs set lengths outright and ignore the old ones: 16 repeats the previous length 3 to 6
    // times, 17 writes 3 to 10 zeros and 18 writes 11 to 138.
    if (symbol == 16) {
      if (i == 0) return Fail("code length repeated before the first");
      run = bits.Read(2) + 3;
      value = lengths_[i - 1];
    } else {
      run = symbol == 17 ? bits.Read(3) + 3 : bits.Read(7) + 11;
    }
    // A run past the table's end is cut there.
    for (; run > 0 && i < count; --run) lengths_[i++] = value;
  }
  if (bits_.Overrun()) return Fail("packed data ends inside a table");

  if (audio) {
    for (unsigned c = 0; c < channels; ++c) {
      if (const char* why = audioCodes_[c].Build(lengths_ + kAudioSymbols * c, kAudioSymbols)) return Fail(why);
    }
    channels_ = channels;
    // DecodeAudio wraps its turn only on equality with the channel count, so a turn left over from
    // a block with more channels would otherwise run past the end.
    if (channel_ >= channels_) channel_ = 0;
  } else {
    const char* why = main_.Build(lengths_, kMainSymbols);
    if (why == nullptr) why = distance_.Build(lengths_ + kMainSymbols, kDistanceSymbols);
    if (why == nullptr) why = length_.Build(lengths_ + kMainSymbols + kDistanceSymbols, kLengthSymbols);
    if (why != nullptr) return Fail(why);
  }
  audio_ = audio;
  haveTables_ = true;
  return RAR_SUCCESS;
}

int Rar20Decoder::DecodeLz(uint64_t stopAt) {
  BitInput in = bits_.In();  // locals, so stores into the window cannot alias them
  uint8_t* const ring = window_.Data();
  const size_t mask = window_.Mask();
  const size_t wideSpan = window_.WideSpan();
  uint64_t written = window_.Written();
  const uint64_t safeEnd = bits_.SafeEnd();
  uint32_t recent[4] = {recent_[0], recent_[1], recent_[2], recent_[3]};
  unsigned recentIndex = recentIndex_;
  uint32_t lastDistance = lastDistance_;
  uint32_t lastLength = lastLength_;
  int result = RAR_SUCCESS;
  bool newTables = false;

  while (written < stopAt && in.Position() < safeEnd) {
    in.Refill();
    const int symbol = main_.Decode(in);
    // A negative symbol becomes a huge unsigned number, so this one test also keeps missing codes
    // off the literal path.
    if (static_cast<unsigned>(symbol) < 256) [[likely]] {
      ring[written & mask] = static_cast<uint8_t>(symbol);
      ++written;
      continue;
    }
    uint32_t distance;
    uint32_t length;
    if (symbol >= 270) {
      const unsigned slot = static_cast<unsigned>(symbol - 270);
      // Symbol 280 is slot 10: 12 + 3 plus one extra bit gives length 15 or 16, before far
      // distances add up to 2.
      length = kLengthBase[slot] + 3u + in.Read(kLengthBits[slot]);
      const int d = distance_.Decode(in);
      if (d < 0) [[unlikely]] {
        result = Fail("distance read with a code the table lacks");
        break;
      }
      distance = kDistance.base[d] + 1 + in.Read(kDistance.bits[d]);
      length += (distance >= 0x2000) + (distance >= 0x40000);
    } else if (symbol == 269) {
      // Only noted here, as ReadTables needs the local reader stored back first.
      newTables = true;
      break;
    } else if (symbol >= 261) {
      const unsigned slot = static_cast<unsigned>(symbol - 261);
      // Symbol 263 is slot 2: 8 + 1 plus three extra bits covers distances 9 to 16.
      distance = kShortBase[slot] + 1u + in.Read(kShortBits[slot]);
      length = 2;
    } else if (symbol >= 257) {
      // Symbol 257 names the newest distance, 260 the oldest.
      distance = recent[(recentIndex - static_cast<unsigned>(symbol - 256)) & 3];
      const int slot = length_.Decode(in);
      if (slot < 0) [[unlikely]] {
        result = Fail("length read with a code the table lacks");
        break;
      }
      length = kLengthBase[slot] + 2u + in.Read(kLengthBits[slot]);
      length += (distance >= 0x101) + (distance >= 0x2000) + (distance >= 0x40000);
    } else if (symbol == 256) {
      distance = lastDistance;
      length = lastLength;
    } else {
      result = Fail("symbol read with a code the table lacks");
      break;
    }
    // Repeats are recorded too, so a repeated distance takes up another of the four slots.
    recent[recentIndex++ & 3] = distance;
    lastDistance = distance;
    lastLength = length;
    // Distance 0 (a repeat before any match) names the slot being written:
    // the byte one window size back.
    const size_t back = distance == 0 ? kWindowSize : distance;
    LzWindow::Copy(ring, mask, wideSpan, static_cast<size_t>(written & mask), back, length);
    written += length;
  }

  window_.SetWritten(written);
  std::copy(std::begin(recent), std::end(recent), recent_);
  recentIndex_ = recentIndex;
  lastDistance_ = lastDistance;
  lastLength_ = lastLength;
  bits_.In() = in;
  if (result == RAR_SUCCESS && newTables) result = ReadTables();
  return result;
}

int Rar20Decoder::DecodeAudio(uint64_t stopAt) {
  BitInput in = bits_.In();
  uint8_t* const ring = window_.Data();
  const size_t mask = window_.Mask();
  uint64_t written = window_.Written();
  const uint64_t safeEnd = bits_.SafeEnd();
  unsigned channel = channel_;
  const unsigned channels = channels_;
  int delta = audioDelta_;
  int result = RAR_SUCCESS;
  bool newTables = false;

  while (written < stopAt && in.Position() < safeEnd) {
    in.Refill();
    const int symbol = audioCodes_[channel].Decode(in);
    if (static_cast<unsigned>(symbol) < 256) [[likely]] {
      ring[written & mask] = audioChannels_[channel].Decode(static_cast<unsigned>(symbol), delta);
      ++written;
      // Bytes are interleaved by channel. The turn is kept in channel_ across passes and solid
      // entries, so a pass may stop between any two channels.
      if (++channel == channels) channel = 0;
      continue;
    }
    if (symbol == 256) {
      newTables = true;
    } else {
      result = Fail("audio symbol read with a code the table lacks");
    }
    break;
  }

  window_.SetWritten(written);
  channel_ = channel;
  audioDelta_ = delta;
  bits_.In() = in;
  // Must follow the store to channel_, which ReadTables may reset to 0 when the new block has
  // fewer channels.
  if (result == RAR_SUCCESS && newTables) result = ReadTables();
  return result;
}

}  // namespace rar20
}  // namespace unrar
