#pragma once
// Writing screenshots: 8-bit RGB pixels, rows top first, as PNG or BMP.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace busbot {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3, rows top first
};

// PNG (uncompressed deflate blocks) when the path ends in ".png", BMP when it ends in ".bmp"
// (either case); other endings are refused. Returns false and says why in `error`.
bool writeImage(const std::string& path, const RgbImage& image, std::string* error = nullptr);

std::vector<std::uint8_t> encodePng(const RgbImage& image);
std::vector<std::uint8_t> encodeBmp(const RgbImage& image);

std::uint32_t crc32(std::string_view bytes);
std::uint32_t adler32(std::string_view bytes);

}  // namespace busbot
