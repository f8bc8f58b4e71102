#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Ui/TextLayout.h"
#include "Engine/Ui/TextMeasure.h"

// The layout with fonts installed: a measure of known widths, so breaks and places can be stated exactly.
namespace UiTextLayoutMeasureTest {

using Engine::TextLayout;

// "W" 2 ems wide, any other character 1 em; a line skip of 1.5 ems, an ascent of 1.
class FixedMeasure : public Engine::TextMeasure {
public:
    void MeasureRun(std::u32string_view characters, const Engine::TextFont& font,
                    std::vector<Engine::TextGlyphMetrics>& out) override {
        const auto em = static_cast<float>(font.PixelSize);
        for (char32_t c : characters) out.push_back({c == U'\n' ? 0 : c == U'W' ? 2 * em : em, em, 1.5f * em});
    }
    Engine::TextGlyphMetrics EmptyLine(const Engine::TextFont& font) override {
        return {0, static_cast<float>(font.PixelSize), 1.5f * static_cast<float>(font.PixelSize)};
    }
};

struct Lines {
    const char* name;
    const char* text;
    float width;
    std::vector<int> firstCharacters;
};

class MeasuredLines : public ::testing::TestWithParam<Lines> {};

TEST_P(MeasuredLines, BreakBeforeTheWordThatPassesTheEdge) {
    const Lines& c = GetParam();
    FixedMeasure measure;
    Engine::TextLayoutSettings settings;
    settings.FontSize = 10;
    const TextLayout layout = TextLayout::Build(c.text, settings, {0, 0, c.width, 100}, &measure);
    std::vector<int> firsts;
    for (const TextLayout::Line& line : layout.Lines()) firsts.push_back(line.FirstCharacterIndex);
    EXPECT_EQ(firsts, c.firstCharacters);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasuredLines,
    ::testing::Values(Lines{"WideLettersTakeTheirWidth", "WW ab", 50, {0, 3}},  // "WW " is 50 wide, "ab" passes
                      Lines{"TheUnfinishedWordMovesOn", "ab cdef", 50, {0, 3}},
                      Lines{"AWordLongerThanALineBreaksWhereItPasses", "abcdefg", 50, {0, 5}},
                      Lines{"SpacesHangPastTheEdge", "abcde   f", 50, {0, 8}},
                      Lines{"ChineseBreaksBetweenCharacters", "版本版本版本", 50, {0, 5}},
                      Lines{"LineBreaksAlways", "a\n\nb", 50, {0, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeasuredLayout, PlacesCharactersByTheirWidthsAlignedAndScaled) {
    FixedMeasure measure;
    Engine::TextLayoutSettings settings;
    settings.FontSize = 10;
    settings.PixelsPerUnit = 2;  // 20 pixels an em: "W" 40, "a" 20
    settings.HorizontalAlign = 1;
    settings.VerticalAlign = 2;
    // 100 units wide (200 pixels); one line of 80 pixels, centred: it starts 60 pixels (30 units) in.
    const TextLayout layout = TextLayout::Build("aWa", settings, {0, 0, 100, 50}, &measure);
    EXPECT_EQ(layout.CharacterBox(1),
              (Engine::ScreenRect{40, 0, 20, 15}));  // bottom aligned: the line is 15 units high
    EXPECT_FLOAT_EQ(layout.Baseline(1), 5);
    EXPECT_EQ(layout.CharacterAt({41, 1}), 1);
    EXPECT_EQ(layout.CharacterAt({39, 1}), 0);
    EXPECT_EQ(layout.CharacterAt({29, 1}), -1);
    EXPECT_EQ(layout.CharacterAt({41, 16}), -1);
}

TEST(MeasuredLayout, TheInstalledMeasureIsUsedUntilItIsRemoved) {
    const unsigned before = Engine::TextMeasure::Generation();
    {
        FixedMeasure measure;
        Engine::TextMeasure::Install(&measure);
        EXPECT_EQ(TextLayout::Build("W", false, {0, 0, 100, 100}, 10).CharacterBox(0).width, 20);
        Engine::TextMeasure::Uninstall(&measure);
    }
    EXPECT_EQ(Engine::TextMeasure::Current(), nullptr);
    EXPECT_NE(Engine::TextMeasure::Generation(), before);
    EXPECT_EQ(TextLayout::Build("W", false, {0, 0, 100, 100}, 10).CharacterBox(0).width, 5);  // the monospace cell
}

}  // namespace UiTextLayoutMeasureTest
