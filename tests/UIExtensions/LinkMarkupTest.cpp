// The link text's tag scanner against the patterns the tags were first read
// with: on every case of the table it finds the same tags with the same
// parts as the patterns (with '.' matching line breaks too).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "UIExtensions/LinkMarkup.h"

namespace LinkMarkupTest {
namespace {

const std::regex ImagePattern(R"(<quad name=([\s\S]+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />)");
const std::regex LinkPattern(R"(<a href=([^>\n\s]+)>([\s\S]*?)(</a>))");

// Each tag as "position+length:part|part|...".
std::vector<std::string> ByPattern(const std::string& text, const std::regex& pattern, int parts) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        std::string tag = std::to_string(it->position()) + "+" + std::to_string(it->length()) + ":";
        for (int part = 1; part <= parts; ++part) tag += (*it)[part].str() + "|";
        found.push_back(tag);
    }
    return found;
}

std::vector<std::string> Images(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& tag : LinkMarkup::FindImageTags(text))
        found.push_back(std::to_string(tag.position) + "+" + std::to_string(tag.length) + ":" + std::string(tag.name) +
                        "|" + std::string(tag.size) + "|" + std::string(tag.width) + "|");
    return found;
}

std::vector<std::string> Links(const std::string& text) {
    std::vector<std::string> found;
    for (const auto& tag : LinkMarkup::FindLinkTags(text))
        found.push_back(std::to_string(tag.position) + "+" + std::to_string(tag.length) + ":" +
                        std::string(tag.target) + "|" + std::string(tag.text) + "|</a>|");
    return found;
}

const char* const kCases[] = {
    "",
    "plain text",
    "<quad name=star size=40 width=1 />",
    "a <quad name=star size=40 width=1 /> b <quad name=moon size=.5 width=2.25 /> c",
    "<quad name=a size=b size=10 width=10 />",             // the name holds " size="
    "<quad name=a size=10 width=x /> size=12 width=3 />",  // the first tail fails, a later one fits
    "<quad name=x size=50% width=10% />",
    "<quad name=x size=5. width=1 /><quad name=y size=1.2.3 width=1 />",
    "<quad name= size=5 width=5 />",   // no character left for the name
    "<quad name=  size=5 width=5 />",  // a name of one space
    "<quad name=line\nbreak size=8 width=8 />",
    "<quad name=open size=8 width=8",              // unclosed
    "<quad name=<quad name=in size=3 width=3 />",  // an opening inside the name
    "<quad name=a size=1 width=1 /><quad name=b size=2 width=2 />",
    "<quad name=a size=1 width=1 /> size=2 width=2 />",
    "<a href=https://a.test>terms</a>",
    "Read <a href=https://a.test/terms>terms</a> and <a href=x>privacy</a>.",
    "<a href=x></a>",  // empty link text
    "<a href=x>never closed",
    "<a href=x y>spaced</a>",  // white space ends the target without '>'
    "<a href=x\ty>tab</a><a href=z>after</a>",
    "<a href=>no target</a>",
    "<a href=x>two\nlines</a>",
    "<a href=out><a href=in>nested</a></a>",
    "<a href=a<a href=b>chained</a>",
    "<a href=x>one</a><a href=y>two</a>",
    "<a href=x>a</a>b</a>",
    "<a href=x>mixed <quad name=i size=4 width=4 /></a>",
    "<a href=<a href=<a href=z>deep</a>",
};

TEST(LinkMarkup, FindsWhatThePatternsFound) {
    for (const char* text : kCases) {
        EXPECT_EQ(Images(text), ByPattern(text, ImagePattern, 3)) << text;
        EXPECT_EQ(Links(text), ByPattern(text, LinkPattern, 3)) << text;
    }
}

// Lengths the patterns cannot read without running out of stack.
TEST(LinkMarkup, LongTagsAreReadInOnePass) {
    const std::string words(50'000, 'w');
    const auto links = LinkMarkup::FindLinkTags("<a href=t>" + words + "</a>");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].text.size(), words.size());
    EXPECT_TRUE(LinkMarkup::FindLinkTags("<a href=t>" + words).empty());
    const auto images = LinkMarkup::FindImageTags("<quad name=" + words + " size=9 width=9 />");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].name.size(), words.size());
    EXPECT_TRUE(LinkMarkup::FindImageTags("<quad name=" + words).empty());
}

}  // namespace
}  // namespace LinkMarkupTest
