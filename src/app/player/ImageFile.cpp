/*
 * Turns an RGB pixel buffer into PNG or BMP bytes in memory and writes them to disk. writeImage is
 * the checked way in: it verifies the image, picks an encoder by file ending and touches the disk
 * only once the bytes exist. The PNG path wraps unfiltered rows in an uncompressed zlib stream,
 * then frames it in chunks that carry a CRC. The BMP path writes a fixed header and padded,
 * bottom-up rows. Apart from the CRC table, built on first use, no state is kept between calls.
 */
#include "app/player/ImageFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace busbot {

namespace {

// Entry n is the CRC remainder of byte n, lowest bit first: 128 shifts down to 1 in seven steps,
// and the eighth XORs in the polynomial, giving 0xEDB88320.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Works on the raw running value. Callers start it at all ones and invert the result, as PNG's CRC
// requires.
std::uint32_t crcUpdate(std::uint32_t crc, const std::uint8_t* data, std::size_t n) {
    const auto& t = crcTable();
    for (std::size_t i = 0; i < n; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void putBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
void putLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
void putLE16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The length field counts the data alone, while the CRC covers type and data. The start is kept as
// an offset because appending may reallocate the vector. Empty data is valid: IEND gets length 0
// and a CRC over its four type letters.
void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    putBE32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBE32(out, crcUpdate(0xFFFFFFFFu, out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// Only the path's characters are lowercased, so the suffix must be passed in lower case.
bool endsWith(const std::string& s, const char* suffix) {
    const std::string_view x(suffix);
    if (s.size() < x.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - x.size() + i])) != x[i]) return false;
    return true;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    return crcUpdate(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) ^ 0xFFFFFFFFu;
}

// Reducing at every step keeps both sums below 65521, so b fits the upper 16 bits. For "a" (97),
// both sums end at 98 and the result is 0x00620062.
std::uint32_t adler32(std::string_view bytes) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Reads width * height * 3 bytes without checking the buffer; writeImage tests that first.
std::vector<std::uint8_t> encodePng(const RgbImage& image) {
    const auto w = static_cast<std::uint32_t>(image.width);
    const auto h = static_cast<std::uint32_t>(image.height);
    // Scanlines, each led by filter type 0 (none).
    std::string raw;
    raw.reserve((static_cast<std::size_t>(w) * 3 + 1) * h);
    for (std::uint32_t y = 0; y < h; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(image.pixels.data()) + static_cast<std::size_t>(y) * w * 3, w * 3);
    }

    std::vector<std::uint8_t> z = {0x78, 0x01};  // zlib header: deflate, 32K window, no preset
    std::size_t pos = 0;
    // A stored block has a 16-bit length, so longer data is split: a 200x200 image has 200 * 601 =
    // 120200 raw bytes, giving blocks of 65535 and 54665. The body runs at least once, so even
    // empty data gets the final block that deflate needs.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);  // a stored block
        putLE16(z, static_cast<std::uint16_t>(n));
        // The length is repeated as its one's complement, which decoders compare with the length
        // itself.
        putLE16(z, static_cast<std::uint16_t>(~n));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // The checksum covers the raw scanlines, without block headers, and is big-endian although the
    // block lengths are little-endian.
    putBE32(z, adler32(raw));

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    putBE32(ihdr, w);
    putBE32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

// Needs the same buffer size as encodePng. BMP rows are padded to a multiple of four bytes: at
// width 5, 15 bytes become a stride of 16. The pixels start at byte 54, after a 14-byte file
// header and a 40-byte info header.
std::vector<std::uint8_t> encodeBmp(const RgbImage& image) {
    const auto w = static_cast<std::uint32_t>(image.width);
    const auto h = static_cast<std::uint32_t>(image.height);
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    const std::uint32_t dataSize = stride * h;
    std::vector<std::uint8_t> out = {'B', 'M'};
    putLE32(out, 54 + dataSize);
    putLE32(out, 0);
    putLE32(out, 54);
    putLE32(out, 40);
    putLE32(out, w);
    putLE32(out, h);  // positive height: rows bottom first
    putLE16(out, 1);
    putLE16(out, 24);
    putLE32(out, 0);
    putLE32(out, dataSize);
    putLE32(out, 2835);  // 72 dpi
    putLE32(out, 2835);
    putLE32(out, 0);
    putLE32(out, 0);
    for (std::uint32_t row = 0; row < h; ++row) {
        const std::uint8_t* src = image.pixels.data() + static_cast<std::size_t>(h - 1 - row) * w * 3;
        for (std::uint32_t x = 0; x < w; ++x) {
            // BMP stores blue first, so the RGB bytes are swapped here.
            out.push_back(src[x * 3 + 2]);
            out.push_back(src[x * 3 + 1]);
            out.push_back(src[x * 3 + 0]);
        }
        out.insert(out.end(), stride - w * 3, 0);
    }
    return out;
}

bool writeImage(const std::string& path, const RgbImage& image, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // Must come before encoding, since the encoders trust the dimensions when they read the
    // pixels.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
        return fail("the image is empty or its pixels do not match its size");
    std::vector<std::uint8_t> bytes;
    if (endsWith(path, ".png"))
        bytes = encodePng(image);
    else if (endsWith(path, ".bmp"))
        bytes = encodeBmp(image);
    else
        return fail("give a file name ending in .png or .bmp");
    // Opening truncates the file, so it waits until encoding is done; a refused ending leaves an
    // existing file as it was.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot write " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a late write failure shows up in the stream test below.
    out.close();
    if (!out) return fail("cannot write " + path);
    return true;
}

}  // namespace busbot
