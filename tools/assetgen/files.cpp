/*
 * Turns a canvas into PNG bytes in memory and puts byte buffers on disk only when they differ from
 * what is there. The encoder lays out raw scanlines, wraps them in a zlib stream of stored blocks,
 * then frames that stream as chunks, each closed by a CRC. Writing is a separate step that knows
 * nothing of PNG and takes any bytes.
 */
#include "tools/assetgen/files.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetgen {

namespace fs = std::filesystem;

// Complementing on entry and exit lets calls chain: passing the result for one piece as `crc` for
// the next gives the CRC of both joined, and n = 0 returns `crc` unchanged.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 255] ^ (crc >> 8);
    return ~crc;
}

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length counts the body alone, while the CRC covers type and body. `start` is an index
// because the inserts may reallocate `out`.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

} // namespace

std::vector<uint8_t> encode_png(const Canvas& p) {
    // The raw scanlines: a filter byte (none) and RGBA per pixel.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(p.h) * (1 + size_t(p.w) * 4));
    for (int y = 0; y < p.h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < p.w; ++x) {
            // Alpha sits in the top byte but goes last: 0x80FF2010 becomes FF 20 10 80.
            Argb c = p.px[size_t(y) * p.w + x];
            raw.push_back(static_cast<uint8_t>(c >> 16));
            raw.push_back(static_cast<uint8_t>(c >> 8));
            raw.push_back(static_cast<uint8_t>(c));
            raw.push_back(static_cast<uint8_t>(c >> 24));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // Runs at least once, so empty input still yields a final block of length 0.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Length and its complement go low byte first, unlike `put32`: 70000 raw bytes make blocks
        // of 65535 and 4465, the second headed 01 71 11 8E EE.
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos),
                 raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 runs over the raw bytes, not the block headers.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, static_cast<uint32_t>(p.w));
    put32(ihdr, static_cast<uint32_t>(p.h));
    ihdr.insert(ihdr.end(),
                {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter kinds, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

WriteResult write_if_changed(const std::string& path, const std::vector<uint8_t>& bytes,
                             std::string* why) {
    std::error_code ec;
    if (fs::file_size(path, ec) == bytes.size() && !ec) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
        if (old == bytes) return WriteResult::Unchanged;
    }
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Through a temporary name, so a reader never sees half a file.
    const std::string tmp = path + ".part";
    {
        // The inner scope closes the stream, flushing it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (why) *why = "cannot write " + tmp;
            return WriteResult::Failed;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        // Built before the remove, which overwrites `ec`.
        if (why) *why = "cannot rename " + tmp + ": " + ec.message();
        fs::remove(tmp, ec);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

} // namespace assetgen
