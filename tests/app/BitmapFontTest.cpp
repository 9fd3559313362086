/*
 * Checks BitmapFont's glyph shapes, their places in the atlas, the reduction of UTF-8 text to
 * printable ASCII, and the layout into quads. bitsOf() flattens a glyph into a string so that
 * glyphs can be compared and kept in a set. linesOf() turns a layout's quads back into lines of
 * text.
 */
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/player/BitmapFont.h"

using busbot::BitmapFont;
using busbot::Rect;

namespace {
std::string bitsOf(char ch) {
    std::string s;
    for (int y = 0; y < BitmapFont::kGlyphHeight; ++y)
        for (int x = 0; x < BitmapFont::kGlyphWidth; ++x) s += BitmapFont::pixel(ch, x, y) ? '#' : '.';
    return s;
}

// Lines of laid-out text, top first, as the characters drawn on each.
std::vector<std::string> linesOf(const std::vector<busbot::GlyphQuad>& quads) {
    // Quads of one line share the same top edge, which serves as the key; y grows upward, so
    // descending order puts the first line first.
    std::map<float, std::string, std::greater<>> byTop;
    for (const auto& q : quads) byTop[q.screen.max.y] += q.ch;
    std::vector<std::string> out;
    for (auto& [top, text] : byTop) out.push_back(text);
    return out;
}
}  // namespace

TEST(BitmapFont, EveryPrintableCharacterHasItsOwnGlyphAndTheAtlasHoldsIt) {
    const auto atlas = BitmapFont::atlas();
    ASSERT_EQ(atlas.size(), static_cast<std::size_t>(BitmapFont::kAtlasWidth * BitmapFont::kAtlasHeight));
    std::set<std::string> seen;
    for (int c = BitmapFont::kFirst; c <= BitmapFont::kLast; ++c) {
        const char ch = static_cast<char>(c);
        const std::string bits = bitsOf(ch);
        if (ch != ' ') {
            EXPECT_NE(bits.find('#'), std::string::npos) << "'" << ch << "' is blank";
        }
        // insert() reports false for a pattern already seen. The space takes part too, so no other
        // character may be blank.
        EXPECT_TRUE(seen.insert(bits).second) << "'" << ch << "' looks like another character";

        const Rect r = BitmapFont::atlasRect(ch);
        // Adding 0.5 before the cast rounds to the nearest texel, in case the product lands just
        // under a whole number.
        const int ox = static_cast<int>(r.min.x * BitmapFont::kAtlasWidth + 0.5f);
        const int oy = static_cast<int>(r.min.y * BitmapFont::kAtlasHeight + 0.5f);
        EXPECT_FLOAT_EQ((r.max.x - r.min.x) * BitmapFont::kAtlasWidth, BitmapFont::kGlyphWidth);
        // Runs one texel past the glyph on each side, so the atlas around it is compared with
        // pixel() as well.
        for (int y = -1; y <= BitmapFont::kGlyphHeight; ++y)
            for (int x = -1; x <= BitmapFont::kGlyphWidth; ++x) {
                const bool lit = atlas[static_cast<std::size_t>((oy + y) * BitmapFont::kAtlasWidth + ox + x)] == 255;
                ASSERT_EQ(lit, BitmapFont::pixel(ch, x, y)) << "'" << ch << "' at " << x << "," << y;
            }
    }
    // A character below kFirst is drawn as the question mark.
    EXPECT_EQ(bitsOf('\x01'), bitsOf('?'));
}

TEST(BitmapFont, PrintableKeepsAsciiAndMarksEveryOtherCodePointOnce) {
    EXPECT_EQ(BitmapFont::printable("Go!\tnow\r\n"), "Go! now\n");
    // Sequences of two, three and four bytes each give a single mark. The literal is split before
    // the 5 because the hex escape would otherwise take it as another digit.
    EXPECT_EQ(BitmapFont::printable("caf\xC3\xA9 \xE2\x82\xAC" "5 \xF0\x9F\x9A\x8C"), "caf? ?5 ?");
    EXPECT_EQ(BitmapFont::printable("\x7F"), "?");
}

TEST(BitmapFont, LayoutWrapsWordsAtTheBoxWidthAndCentresTheBlock) {
    // Font size 9 makes a font pixel one unit: 5 characters take 29 units.
    const Rect box{{0, 0}, {29, 100}};
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Five glyphs of 5 units with four gaps of 1 fill the 29 units exactly, so "ab cd" fits while
    // "efghijk" breaks after "efghi". Spaces produce no quads, hence "abcd".
    const Case cases[] = {
        {"ab cd efghijk", {"abcd", "efghi", "jk"}},
        {"one\n\ntwo", {"one", "two"}},
        {"  lead   spaces ", {"lead", "space", "s"}},
        {"abcde", {"abcde"}},
    };
    for (const auto& c : cases) EXPECT_EQ(linesOf(BitmapFont::layout(c.text, box, 9.0f)), c.lines) << c.text;

    // The empty line between "one" and "two" still takes its height.
    const auto q = BitmapFont::layout("one\n\ntwo", box, 9.0f);
    // From the first line to the third is two line steps of 9 units.
    EXPECT_FLOAT_EQ(q.front().screen.max.y - q.back().screen.max.y, 18.0f);

    // One character sits in the middle of the box, glyph-sized at the font size.
    const auto a = BitmapFont::layout("A", Rect::around({100, 50}, {200, 40}), 18.0f);
    ASSERT_EQ(a.size(), 1u);
    // At size 18 a font pixel is 2 units, so the 5-pixel glyph spans 10 units around x = 100. The
    // capital's 7 rows take 43 to 57 around y = 50.
    EXPECT_FLOAT_EQ(a[0].screen.min.x, 95.0f);
    EXPECT_FLOAT_EQ(a[0].screen.max.x, 105.0f);
    EXPECT_FLOAT_EQ(a[0].screen.min.y, 41.0f);  // the descender row hangs below the centred capitals
    EXPECT_FLOAT_EQ(a[0].screen.max.y, 57.0f);

    EXPECT_TRUE(BitmapFont::layout("text", box, 0.0f).empty());
    EXPECT_TRUE(BitmapFont::layout("", box, 12.0f).empty());
}
