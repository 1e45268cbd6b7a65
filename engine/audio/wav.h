#pragma once
// A WAV file in memory: RIFF, one "fmt " chunk (PCM, mono, 16 bits at the
// given rate) and the samples as one "data" chunk, little-endian; 44 bytes
// of header. The engine plays its placeholder sounds from these bytes and
// the asset generator writes them to disk, so the function is inline and
// needs no library (the generator links none of the engine).

#include <cstdint>
#include <vector>

namespace dl::audio {

inline std::vector<uint8_t> make_wav(const std::vector<int16_t>& samples, int sample_rate) {
    std::vector<uint8_t> w;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        w.push_back(static_cast<uint8_t>(v));
        w.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Byte by byte: GCC's optimiser warns (wrongly) about a ranged insert here.
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            w.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t rate = static_cast<uint32_t>(sample_rate);
    w.reserve(44 + data);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2); // bytes per second
    u16(2);        // bytes per frame
    u16(16);       // bits per sample
    tag("data");
    u32(data);
    for (int16_t s : samples)
        u16(static_cast<uint16_t>(s));
    return w;
}

} // namespace dl::audio
