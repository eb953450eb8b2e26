// Writes 8-bit RGBA pixels as a PNG file (no filtering, zlib at level 9).
#pragma once

#include <cstdint>
#include <string>

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height);
