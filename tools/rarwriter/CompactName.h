// RAR 3.x's compact Unicode file name, used with LHD_UNICODE when the name
// field holds a NUL: "ascii-name NUL high-byte {flag-byte {ops}}". Each 2-bit
// op (most significant first) yields UTF-16 units: 0 = low byte (high 0),
// 1 = low byte with the shared high byte, 2 = full 16-bit unit (LE), 3 = run
// of 2..129 units copied from the ascii name, optionally with a shared high
// byte and a correction added to each low byte. The encoder uses all of these.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rarwriter {

// UTF-8 to UTF-16 units; nullopt for invalid UTF-8.
std::optional<std::vector<char16_t>> Utf8ToUtf16(std::string_view utf8);

// The whole NAME field; nullopt for invalid UTF-8.
std::optional<std::string> EncodeCompactName(std::string_view utf8);

}  // namespace rarwriter
