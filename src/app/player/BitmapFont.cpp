/*
 * Draws text from a built-in pixel font. The glyph patterns are turned into one atlas image, and a
 * layout step turns a string and a box into quads that each carry a place in the box and the
 * matching part of the atlas. Text is first reduced to characters the font has, then split at
 * newlines, wrapped to the box's width and centred line by line. The atlas image and the lookup of
 * a glyph's rectangle compute cell positions separately, so they must keep the same formula.
 */
#include "app/player/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace busbot {

namespace {

// Rows top to bottom, five columns each, '#' lit. Capitals and digits fill the top seven rows;
// the eighth holds descenders.
constexpr const char* kGlyphs[BitmapFont::kLast - BitmapFont::kFirst + 1] = {
    "..... ..... ..... ..... ..... ..... ..... .....",  // ' '
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.. .....",  // !
    ".#.#. .#.#. ..... ..... ..... ..... ..... .....",  // "
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#. .....",  // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#.. .....",  // $
    "##... ##..# ...#. ..#.. .#... #..## ...## .....",  // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.# .....",  // &
    "..#.. ..#.. ..... ..... ..... ..... ..... .....",  // '
    "...#. ..#.. .#... .#... .#... ..#.. ...#. .....",  // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#... .....",  // )
    "..... ..#.. #.#.# .###. #.#.# ..#.. ..... .....",  // *
    "..... ..#.. ..#.. ##### ..#.. ..#.. ..... .....",  // +
    "..... ..... ..... ..... ..... .##.. ..#.. .#...",  // ,
    "..... ..... ..... ##### ..... ..... ..... .....",  // -
    "..... ..... ..... ..... ..... .##.. .##.. .....",  // .
    "..... ....# ...#. ..#.. .#... #.... ..... .....",  // /
    ".###. #...# #..## #.#.# ##..# #...# .###. .....",  // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###. .....",  // 1
    ".###. #...# ....# ...#. ..#.. .#... ##### .....",  // 2
    "##### ...#. ..#.. ...#. ....# #...# .###. .....",  // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#. .....",  // 4
    "##### #.... ####. ....# ....# #...# .###. .....",  // 5
    "..##. .#... #.... ####. #...# #...# .###. .....",  // 6
    "##### ....# ...#. ..#.. .#... .#... .#... .....",  // 7
    ".###. #...# #...# .###. #...# #...# .###. .....",  // 8
    ".###. #...# #...# .#### ....# ...#. .##.. .....",  // 9
    "..... .##.. .##.. ..... .##.. .##.. ..... .....",  // :
    "..... .##.. .##.. ..... .##.. ..#.. .#... .....",  // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#. .....",  // <
    "..... ..... ##### ..... ##### ..... ..... .....",  // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#... .....",  // >
    ".###. #...# ....# ...#. ..#.. ..... ..#.. .....",  // ?
    ".###. #...# ....# .##.# #.#.# #.#.# .###. .....",  // @
    ".###. #...# #...# ##### #...# #...# #...# .....",  // A
    "####. #...# #...# ####. #...# #...# ####. .....",  // B
    ".###. #...# #.... #.... #.... #...# .###. .....",  // C
    "###.. #..#. #...# #...# #...# #..#. ###.. .....",  // D
    "##### #.... #.... ####. #.... #.... ##### .....",  // E
    "##### #.... #.... ####. #.... #.... #.... .....",  // F
    ".###. #...# #.... #.### #...# #...# .#### .....",  // G
    "#...# #...# #...# ##### #...# #...# #...# .....",  // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###. .....",  // I
    "..### ...#. ...#. ...#. ...#. #..#. .##.. .....",  // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...# .....",  // K
    "#.... #.... #.... #.... #.... #.... ##### .....",  // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...# .....",  // M
    "#...# #...# ##..# #.#.# #..## #...# #...# .....",  // N
    ".###. #...# #...# #...# #...# #...# .###. .....",  // O
    "####. #...# #...# ####. #.... #.... #.... .....",  // P
    ".###. #...# #...# #...# #.#.# #..#. .##.# .....",  // Q
    "####. #...# #...# ####. #.#.. #..#. #...# .....",  // R
    ".#### #.... #.... .###. ....# ....# ####. .....",  // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. .....",  // T
    "#...# #...# #...# #...# #...# #...# .###. .....",  // U
    "#...# #...# #...# #...# #...# .#.#. ..#.. .....",  // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#. .....",  // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...# .....",  // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.. .....",  // Y
    "##### ....# ...#. ..#.. .#... #.... ##### .....",  // Z
    ".###. .#... .#... .#... .#... .#... .###. .....",  // [
    "..... #.... .#... ..#.. ...#. ....# ..... .....",  // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. .###. .....",  // ]
    "..#.. .#.#. #...# ..... ..... ..... ..... .....",  // ^
    "..... ..... ..... ..... ..... ..... ##### .....",  // _
    ".#... ..#.. ..... ..... ..... ..... ..... .....",  // `
    "..... ..... .###. ....# .#### #...# .#### .....",  // a
    "#.... #.... #.##. ##..# #...# #...# ####. .....",  // b
    "..... ..... .###. #.... #.... #...# .###. .....",  // c
    "....# ....# .##.# #..## #...# #...# .#### .....",  // d
    "..... ..... .###. #...# ##### #.... .###. .....",  // e
    "..##. .#..# .#... ###.. .#... .#... .#... .....",  // f
    "..... ..... .#### #...# #...# .#### ....# .###.",  // g
    "#.... #.... #.##. ##..# #...# #...# #...# .....",  // h
    "..#.. ..... .##.. ..#.. ..#.. ..#.. .###. .....",  // i
    "...#. ..... ..##. ...#. ...#. ...#. #..#. .##..",  // j
    "#.... #.... #..#. #.#.. ##... #.#.. #..#. .....",  // k
    ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###. .....",  // l
    "..... ..... ##.#. #.#.# #.#.# #...# #...# .....",  // m
    "..... ..... #.##. ##..# #...# #...# #...# .....",  // n
    "..... ..... .###. #...# #...# #...# .###. .....",  // o
    "..... ..... ####. #...# #...# ####. #.... #....",  // p
    "..... ..... .##.# #..## #...# .#### ....# ....#",  // q
    "..... ..... #.##. ##..# #.... #.... #.... .....",  // r
    "..... ..... .###. #.... .###. ....# ####. .....",  // s
    ".#... .#... ###.. .#... .#... .#..# ..##. .....",  // t
    "..... ..... #...# #...# #...# #..## .##.# .....",  // u
    "..... ..... #...# #...# #...# .#.#. ..#.. .....",  // v
    "..... ..... #...# #...# #.#.# #.#.# .#.#. .....",  // w
    "..... ..... #...# .#.#. ..#.. .#.#. #...# .....",  // x
    "..... ..... #...# #...# #...# .#### ....# .###.",  // y
    "..... ..... ##### ...#. ..#.. .#... ##### .....",  // z
    "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#. .....",  // {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. .....",  // |
    ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#... .....",  // }
    "..... ..... .#... #.#.# ...#. ..... ..... .....",  // ~
};

// Atlas cells leave a blank pixel around every glyph so filtering never bleeds a neighbour in.
constexpr int kCellWidth = BitmapFont::kGlyphWidth + 2;
// The 2 is one blank pixel on each side. Across a row, glyph 0 covers pixels 1 to 5 of its 7-pixel
// cell and glyph 1 starts at pixel 8, leaving two blank columns between them.
constexpr int kCellHeight = BitmapFont::kGlyphHeight + 2;

// Gives an index that is valid in kGlyphs for any char. The cast matters where char is signed: a
// byte of 0x80 or more would otherwise be negative. Whatever lies outside the font's range gets
// the index of '?'.
int glyphIndex(char ch) {
    const int c = static_cast<unsigned char>(ch);
    if (c < BitmapFont::kFirst || c > BitmapFont::kLast) return '?' - BitmapFont::kFirst;
    return c - BitmapFont::kFirst;
}

// Breaks one paragraph into lines of at most `maxChars` characters (no limit when <= 0).
void wrapParagraph(const std::string& para, int maxChars, std::vector<std::string>& lines) {
    // Without a limit the paragraph is kept exactly as it is, including runs of spaces that
    // wrapping would collapse.
    if (maxChars <= 0) {
        lines.push_back(para);
        return;
    }
    std::string line;
    std::size_t i = 0;
    bool any = false;
    while (i < para.size()) {
        if (para[i] == ' ') {
            ++i;
            continue;
        }
        // For the last word find returns npos, which min turns into the end of the text.
        const std::size_t end = std::min(para.find(' ', i), para.size());
        std::string word = para.substr(i, end - i);
        i = end;
        any = true;
        // The 1 is the joining space. With maxChars 10, "Hello" and "four" share a line (5 + 1 + 4
        // = 10), but "Hello" and "world" would need 11.
        if (!line.empty() && line.size() + 1 + word.size() <= static_cast<std::size_t>(maxChars)) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word longer than a whole line is cut into full pieces: with maxChars 4, "abcdefghij"
        // gives "abcd" and "efgh", and "ij" starts a line that later words may join. The early
        // return for maxChars <= 0 is what guarantees that this loop ends.
        while (word.size() > static_cast<std::size_t>(maxChars)) {
            lines.push_back(word.substr(0, static_cast<std::size_t>(maxChars)));
            word.erase(0, static_cast<std::size_t>(maxChars));
        }
        line = std::move(word);
    }
    // A paragraph with no words still adds one empty line, so blank lines in the text keep their
    // height.
    if (!line.empty() || !any) lines.push_back(line);
}

}  // namespace

// Coordinates count from the glyph's top left; anything outside the glyph reads as unlit.
bool BitmapFont::pixel(char ch, int x, int y) {
    if (x < 0 || x >= kGlyphWidth || y < 0 || y >= kGlyphHeight) return false;
    // Each row takes kGlyphWidth characters plus a space, hence the + 1. Row 3 of 'A' starts at
    // character 18, its crossbar "#####".
    return kGlyphs[glyphIndex(ch)][y * (kGlyphWidth + 1) + x] == '#';
}

// One byte per pixel, 255 where lit and 0 elsewhere, stored row by row from the top.
std::vector<std::uint8_t> BitmapFont::atlas() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasWidth * kAtlasHeight), 0);
    for (int c = kFirst; c <= kLast; ++c) {
        const int i = c - kFirst;
        // The + 1 skips the cell's blank border; atlasRect has to use the same offset or quads
        // would show shifted glyphs.
        const int ox = (i % kAtlasColumns) * kCellWidth + 1;
        const int oy = (i / kAtlasColumns) * kCellHeight + 1;
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphWidth; ++x)
                if (pixel(static_cast<char>(c), x, y)) pixels[static_cast<std::size_t>((oy + y) * kAtlasWidth + ox + x)] = 255;
    }
    return pixels;
}

// Gives fractions of the atlas size, with y running down from the top row. The first corner is
// therefore the glyph's top left, whereas the first corner of a layout quad is its bottom left, so
// drawing has to pair the two the other way up.
Rect BitmapFont::atlasRect(char ch) {
    const int i = glyphIndex(ch);
    const float x = static_cast<float>((i % kAtlasColumns) * kCellWidth + 1);
    const float y = static_cast<float>((i / kAtlasColumns) * kCellHeight + 1);
    return {{x / kAtlasWidth, y / kAtlasHeight},
            {(x + kGlyphWidth) / kAtlasWidth, (y + kGlyphHeight) / kAtlasHeight}};
}

// The result holds only newlines and characters the font has, one byte each, so later steps can
// take its size as a character count. Tabs become spaces, carriage returns vanish, and other
// control characters become '?'.
std::string BitmapFont::printable(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            if (b == '\n' || (b >= kFirst && b <= kLast)) out += static_cast<char>(b);
            else if (b == '\t') out += ' ';
            else if (b != '\r') out += '?';
            ++i;
            continue;
        }
        // One '?' per code point: skip the lead byte and its continuation bytes.
        out += '?';
        // Continuation bytes have the form 10xxxxxx, which the mask 0xC0 picks out. A two-byte "é"
        // thus gives a single '?'.
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return out;
}

float BitmapFont::lineWidth(std::string_view line, float fontSize) {
    // Without this check an empty line would come out one font pixel less than zero wide.
    if (line.empty()) return 0.0f;
    const float unit = fontSize / kLineHeight;
    // The gap after the last character is left out: 2 characters take 2 * 6 - 1 = 11 font pixels.
    // The size is in bytes, so the line should already have gone through printable.
    return (static_cast<float>(line.size()) * kAdvance - 1.0f) * unit;
}

std::vector<GlyphQuad> BitmapFont::layout(std::string_view utf8, const Rect& box, float fontSize) {
    std::vector<GlyphQuad> quads;
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (!(fontSize > 0.0f)) return quads;
    const std::string text = printable(utf8);
    if (text.empty()) return quads;
    const float unit = fontSize / kLineHeight;
    // In font pixels, a width of 30 gives (30 + 1) / 6, rounded down to 5 characters, which take
    // 29. A box narrower than one glyph still gets one character a line, and a box without width
    // turns wrapping off.
    const float width = box.size().x;
    // The widest line that fits: n characters take (6n - 1) font pixels.
    const int maxChars = width > 0.0f ? std::max(1, static_cast<int>(std::floor((width / unit + 1.0f) / kAdvance))) : 0;

    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= lets a text ending in a newline produce a last empty line: for "a" and a newline,
    // start reaches 2, the text's size, and substr gives an empty paragraph. The next start is
    // past the end and stops the loop.
    while (start <= text.size()) {
        const std::size_t nl = std::min(text.find('\n', start), text.size());
        wrapParagraph(text.substr(start, nl - start), maxChars, lines);
        start = nl + 1;
    }

    // The last line counts with kCapHeight instead of a full line height, so a single line is
    // centred by its capitals and descenders hang below. There is at least one line here, so
    // size() - 1 cannot wrap around.
    const float blockHeight = (static_cast<float>(lines.size() - 1) * kLineHeight + kCapHeight) * unit;
    const glm::vec2 c = box.center();
    // In the box y grows upwards, so lines start at the top and go down by subtraction. The height
    // is not limited: too many lines run over the box evenly above and below.
    float top = c.y + blockHeight * 0.5f;
    for (const std::string& line : lines) {
        // Each line is centred by its own width.
        float x = c.x - lineWidth(line, fontSize) * 0.5f;
        for (char ch : line) {
            if (ch != ' ')
                quads.push_back({ch, {{x, top - kGlyphHeight * unit}, {x + kGlyphWidth * unit, top}}, atlasRect(ch)});
            // Spaces make no quad but still move x on.
            x += kAdvance * unit;
        }
        top -= kLineHeight * unit;
    }
    return quads;
}

}  // namespace busbot
