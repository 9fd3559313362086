#pragma once
// The player's built-in text face: 5x8 pixel glyphs (seven rows and a descender) for printable ASCII, drawn from a small
// atlas texture. Characters outside printable ASCII show as '?'.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace busbot {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    static Rect around(const glm::vec2& center, const glm::vec2& size) {
        return {center - size * 0.5f, center + size * 0.5f};
    }
};

// One glyph placed on screen: where it goes and where it sits in the atlas.
struct GlyphQuad {
    char ch = '?';
    Rect screen;
    Rect atlas;  // texture coordinates, 0..1, y down as the atlas rows are stored
};

class BitmapFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 8;
    static constexpr int kCapHeight = 7;  // the rows above the descender; text centres on them
    // A character takes 6 font pixels across and a line 9 down; a font size is a line height.
    static constexpr int kAdvance = 6;
    static constexpr int kLineHeight = 9;
    static constexpr int kFirst = 32;
    static constexpr int kLast = 126;
    static constexpr int kAtlasColumns = 16;
    static constexpr int kAtlasWidth = 128;
    static constexpr int kAtlasHeight = 64;

    // Whether font pixel (x, y) of the glyph is lit; y = 0 is the top row. Unknown characters
    // answer for '?'.
    static bool pixel(char ch, int x, int y);
    // Single-channel atlas (kAtlasWidth x kAtlasHeight, rows top first): 255 where lit.
    static std::vector<std::uint8_t> atlas();
    static Rect atlasRect(char ch);

    // The characters to draw for UTF-8 text: printable ASCII stays, tabs become spaces, every
    // other code point becomes '?', line breaks stay as '\n'.
    static std::string printable(std::string_view utf8);

    // Lays text out in screen units (y up) inside `box`: words wrap at the box width (a word
    // longer than a line is broken), lines are centred across and the block is centred down the
    // box. Text taller than the box overflows evenly above and below rather than vanishing.
    static std::vector<GlyphQuad> layout(std::string_view utf8, const Rect& box, float fontSize);
    // Width in screen units of one unwrapped line.
    static float lineWidth(std::string_view line, float fontSize);
};

}  // namespace busbot
