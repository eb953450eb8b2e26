#include "decode/Decoder.h"
#include "RarLibrary.h"
namespace unrar {
namespace { class Pending final : public Decoder { public: int DecodeEntry(PackedSource&, UnpackSink&, const DecodeParams&) override { return RAR_NOT_SUPPORTED; } }; }
std::unique_ptr<Decoder> MakeRar15Decoder() { return std::make_unique<Pending>(); }
}
