#pragma once
// The pictures the generator writes, with no library beneath: PNG, 8-bit
// RGBA, no filter, the image data in stored (uncompressed) deflate blocks of
// at most 65535 bytes with the zlib header and Adler-32 checksum; any PNG
// reader takes it, and it is written byte for byte the same every time. Its
// sounds are the engine's WAV bytes (engine/audio/wav.h).
// `write_if_changed` leaves a file alone when it already holds the bytes,
// so a rebuild does not touch the time stamps of pictures that stayed.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

std::vector<uint8_t> encode_png(const Canvas& picture);
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);

enum class WriteResult { Written, Unchanged, Failed };
// Creates the folders on the way. `why` gets the reason of a failure.
WriteResult write_if_changed(const std::string& path, const std::vector<uint8_t>& bytes,
                             std::string* why = nullptr);

} // namespace assetgen
