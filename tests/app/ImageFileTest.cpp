/*
 * Checks the image writers by their bytes: PNG by unpacking it again, BMP at fixed offsets, and
 * writeImage() by its result, the file it leaves and its error text. storedScanlines() undoes
 * encodePng() for the pictures gradient() makes, reading big-endian fields through be32(). It
 * relies on the library's own crc32() and adler32(), which the first test ties to known values.
 */
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "app/player/ImageFile.h"
#include "support/TestSupport.h"

using busbot::RgbImage;

namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Red is x, green is y and blue is x ^ y, so swapped channels, rows or columns show up: pixel
// (1,0) is 1, 0, 1.
RgbImage gradient(int w, int h) {
    RgbImage img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels.insert(img.pixels.end(), {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)});
    return img;
}

// Reads back a PNG made of stored deflate blocks: checks every chunk's CRC and the zlib
// checksum, and returns the scanlines.
std::string storedScanlines(const std::vector<std::uint8_t>& png, std::uint32_t& w, std::uint32_t& h) {
    const std::string sig = "\x89PNG\r\n\x1a\n";
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), sig);
    std::string idat;
    std::size_t at = 8;
    std::string last;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12 bytes
    // besides its data.
    while (at + 12 <= png.size()) {
        const std::uint32_t len = be32(png, at);
        // The CRC covers the type and the data but not the length, so these two are cut out
        // together.
        const std::string typeAndData(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                      png.begin() + static_cast<std::ptrdiff_t>(at + 8 + len));
        EXPECT_EQ(be32(png, at + 8 + len), busbot::crc32(typeAndData));
        last = typeAndData.substr(0, 4);
        if (last == "IHDR") {
            w = be32(png, at + 8);
            h = be32(png, at + 12);
            // Bit depth 8 with colour type 2 means three bytes per pixel, red, green, blue.
            EXPECT_EQ(png[at + 16], 8);
            EXPECT_EQ(png[at + 17], 2);
        }
        // The zlib stream may be spread over several IDAT chunks, so their data is joined before
        // it is read.
        if (last == "IDAT") idat += typeAndData.substr(4);
        at += 12 + len;
    }
    EXPECT_EQ(last, "IEND");
    EXPECT_EQ(at, png.size());
    std::string raw;
    // Skips the two-byte zlib header.
    std::size_t p = 2;
    for (;;) {
        // A stored block opens with a byte whose lowest bit marks the last block, then its length
        // and the length's complement, both little-endian. The casts to uint8_t keep bytes above
        // 127 from turning negative.
        const bool final = idat[p] & 1;
        const std::size_t n = std::uint8_t(idat[p + 1]) | (std::uint8_t(idat[p + 2]) << 8);
        const std::size_t nn = std::uint8_t(idat[p + 3]) | (std::uint8_t(idat[p + 4]) << 8);
        EXPECT_EQ(n ^ 0xFFFF, nn);
        raw += idat.substr(p + 5, n);
        p += 5 + n;
        if (final) break;
    }
    // What follows the last block is the Adler-32 of the unpacked bytes, big-endian unlike the
    // block lengths.
    const std::vector<std::uint8_t> tail(idat.begin() + static_cast<std::ptrdiff_t>(p), idat.end());
    EXPECT_EQ(tail.size(), 4u);
    EXPECT_EQ(be32(tail, 0), busbot::adler32(raw));
    return raw;
}

}  // namespace

TEST(ImageFile, ChecksumsMatchTheirPublishedValues) {
    EXPECT_EQ(busbot::crc32("IEND"), 0xAE426082u);
    EXPECT_EQ(busbot::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(busbot::adler32("Wikipedia"), 0x11E60398u);
}

TEST(ImageFile, PngHoldsEveryRowBehindAFilterByteAcrossStoredBlocks) {
    // The larger picture unpacks to 150 * 601 = 90150 bytes, more than the 65535 a stored block
    // can hold.
    for (const auto& [w, h] : {std::pair{3, 2}, std::pair{200, 150}}) {  // the second needs two blocks
        const RgbImage img = gradient(w, h);
        std::uint32_t rw = 0, rh = 0;
        const std::string raw = storedScanlines(busbot::encodePng(img), rw, rh);
        EXPECT_EQ(rw, std::uint32_t(w));
        EXPECT_EQ(rh, std::uint32_t(h));
        ASSERT_EQ(raw.size(), std::size_t(h) * (std::size_t(w) * 3 + 1));
        for (int y = 0; y < h; ++y) {
            const std::size_t row = std::size_t(y) * (std::size_t(w) * 3 + 1);
            // Filter type 0 leaves the row's bytes as they are, which is why they can be compared
            // directly with the pixels.
            EXPECT_EQ(raw[row], '\0');
            EXPECT_EQ(0, std::memcmp(raw.data() + row + 1, img.pixels.data() + std::size_t(y) * std::size_t(w) * 3,
                                     std::size_t(w) * 3));
        }
    }
}

TEST(ImageFile, BmpRowsRunBottomUpInBlueGreenRedPaddedToFourBytes) {
    const RgbImage img = gradient(3, 2);
    const auto bmp = busbot::encodeBmp(img);
    // 54 bytes of headers, then two rows whose 9 bytes of pixels are padded to 12.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(bmp[0], 'B');
    // First stored row is the image's bottom row (y = 1): pixel (0,1) is r=0 g=1 b=1.
    EXPECT_EQ(bmp[54], 1);
    EXPECT_EQ(bmp[55], 1);
    EXPECT_EQ(bmp[56], 0);
    EXPECT_EQ(bmp[54 + 9], 0);  // padding
    // 12 skips the bottom row, 3 skips pixel x = 0, and 2 steps over blue and green to red.
    EXPECT_EQ(bmp[54 + 12 + 3 + 2], 1);  // row y = 0, pixel x = 1: red is 1
}

TEST(ImageFile, WriteChoosesTheFormatByNameAndRefusesWhatItCannotWrite) {
    const std::string dir = testing_support::makeTempDir("busbot-shot");
    const RgbImage img = gradient(4, 4);
    std::string error;
    // The upper-case ending must choose PNG too, which the comparison with encodePng() confirms.
    ASSERT_TRUE(busbot::writeImage(dir + "/shot.PNG", img, &error)) << error;
    ASSERT_TRUE(busbot::writeImage(dir + "/shot.bmp", img, &error)) << error;
    std::ifstream png(dir + "/shot.PNG", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, busbot::encodePng(img));

    EXPECT_FALSE(busbot::writeImage(dir + "/shot.jpg", img, &error));
    EXPECT_EQ(error, "give a file name ending in .png or .bmp");
    // The directory does not exist, and writeImage() is expected to fail rather than create it.
    EXPECT_FALSE(busbot::writeImage(dir + "/missing/shot.png", img, &error));
    EXPECT_EQ(error, "cannot write " + dir + "/missing/shot.png");
    RgbImage bad = img;
    // One byte short of width * height * 3, so the picture must be refused even though its name is
    // acceptable.
    bad.pixels.pop_back();
    EXPECT_FALSE(busbot::writeImage(dir + "/bad.png", bad, &error));
}
