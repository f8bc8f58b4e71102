/*
 * Measures and draws text with rich-text tags, wrapped to a width when one is given. Parse splits
 * the text into pieces of one style each, Lay places them on lines as runs, and CachedLayout keeps
 * the result by text and width. RichTextSize and DrawRichText both read that cache, so measuring
 * and then drawing with the same arguments lays the text out once and the two agree. Font choice
 * and the pass's scale come from the shared GUI state, so the fonts must be built first.
 */
#include "Engine/Gui/RichLabel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Utf8.h"
#include "Engine/Gui/GuiState.h"
#include "Engine/Ui/RichTextMarkup.h"

namespace Engine::Detail {
namespace {

struct Piece {
    std::string text;  // UTF-8, no line break
    std::optional<ImU32> colour;
    bool bold = false;
    float size = 0;        // 0: the skin's
    bool newLine = false;  // starts a new line
};

struct Parsed {
    std::vector<Piece> pieces;
};

// Packs red into the lowest byte, as ImGui expects. Channels outside 0 to 1 are clamped first, so
// they cannot spill into a neighbour; 0.5 becomes 128.
ImU32 ToImColour(const Color& c) {
    auto byte = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

Parsed Parse(std::string_view text) {
    Parsed parsed;
    if (text.find('<') == std::string_view::npos) {
        // Plain text needs no reader: only line breaks split it.
        bool newLine = false;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            // At the last line end is npos and the length is huge, which substr cuts to what
            // remains. Empty text still yields one empty piece, and so one line of normal height.
            parsed.pieces.push_back({std::string(text.substr(start, end - start)), std::nullopt, false, 0, newLine});
            if (end == std::string_view::npos) break;
            start = end + 1;
            newLine = true;
        }
        return parsed;
    }
    const RichTextMarkup markup = ParseRichText(text, true);
    bool newLine = false;
    for (const RichTextRun& run : markup.Runs) {
        Piece piece{{},
                    run.Style.TextColor ? std::optional(ToImColour(*run.Style.TextColor)) : std::nullopt,
                    run.Style.Bold,
                    run.Style.Size.value_or(0),
                    newLine};
        newLine = false;
        // Run indices count decoded characters, not bytes of the source text, so each character is
        // encoded again as UTF-8.
        for (int i = run.FirstCharacterIndex; i < run.FirstCharacterIndex + run.CharacterCount; ++i) {
            const char32_t c = markup.Characters[static_cast<std::size_t>(i)];
            if (c == U'\r' || c == U'\u200B') continue;  // a zero-width space escapes a '<' and shows as nothing
            if (c == U'\n') {
                // Pushes a copy, so the text after the break keeps the run's style.
                parsed.pieces.push_back(piece);
                piece.text.clear();
                piece.newLine = true;
                continue;
            }
            Engine::Utf8::Append(piece.text, c);
        }
        // Pushed even when empty: for a run ending in a line break, this empty piece opens the new
        // line. The next run then continues on that line and must not start another.
        parsed.pieces.push_back(std::move(piece));
        newLine = false;
    }
    return parsed;
}

// Falls back from bold to regular, and to ImGui's current font when no regular font is set.
ImFont* FontOf(const Piece& piece) {
    GuiState& gui = Gui();
    return piece.bold && gui.bold ? gui.bold : gui.regular ? gui.regular : ImGui::GetFont();
}

float SizeOf(const Piece& piece) { return piece.size > 0 ? piece.size : Gui().skin.fontSize; }

float Width(const Piece& piece, const char* begin, const char* end) {
    // Measured as a single line: the limit is unbounded and the wrap width is 0.
    return FontOf(piece)->CalcTextSizeA(SizeOf(piece), FLT_MAX, 0, begin, end).x;
}

// Where each piece's text goes: per line, runs of one piece each (offsets
// into that piece's text).
struct Run {
    // Offsets stay right when the layout is moved into the cache; pointers into a short string
    // would not.
    std::size_t piece, begin, end;
    float x;
};
struct Line {
    std::vector<Run> runs;
    float width = 0, height = 0;
};
struct Layout {
    Parsed parsed;
    std::vector<Line> lines;
    ImVec2 size;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A wrapWidth of 0 or less turns wrapping off, leaving only the text's own line breaks.
Layout Lay(Parsed parsed, float wrapWidth) {
    Layout layout;
    layout.parsed = std::move(parsed);
    layout.lines.emplace_back();
    for (std::size_t index = 0; index < layout.parsed.pieces.size(); ++index) {
        const Piece& piece = layout.parsed.pieces[index];
        if (piece.newLine) layout.lines.emplace_back();
        // A line is as tall as its largest piece. Empty pieces count too, which gives blank lines
        // their height.
        layout.lines.back().height = std::max(layout.lines.back().height, SizeOf(piece));
        const char* const text = piece.text.data();
        const char* at = text;
        const char* const end = text + piece.text.size();
        while (at < end) {
            Line& line = layout.lines.back();
            const char* cut = end;
            if (wrapWidth > 0) {
                ImFont* font = FontOf(piece);
                // ImGui wants a scale here, not a size: text of size 14 in a font rasterised at 28
                // gives 0.5. The width passed is what the line has left.
                cut = font->CalcWordWrapPositionA(SizeOf(piece) / font->FontSize, at, end, wrapWidth - line.width);
                // Nothing fits after what the line holds already: the rest goes to a new line.
                if (line.width > 0 && (cut == at || line.width + Width(piece, at, cut) > wrapWidth)) {
                    // The fresh line has width 0, so this branch cannot be taken twice in a row
                    // and the loop moves on.
                    layout.lines.emplace_back();
                    layout.lines.back().height = SizeOf(piece);
                    continue;
                }
                // Not even one character fits a line: one goes all the same.
                if (cut == at) cut += Utf8::NextBoundary(std::string_view(cut, end - cut), 0);
            }
            const float width = Width(piece, at, cut);
            line.runs.push_back(
                {index, static_cast<std::size_t>(at - text), static_cast<std::size_t>(cut - text), line.width});
            line.width += width;
            at = cut;
            // Stopping here leaves the line open, so the next piece continues right after this
            // one.
            if (at == end) break;
            layout.lines.emplace_back();
            layout.lines.back().height = SizeOf(piece);
            while (at < end && IsBlank(*at)) ++at;  // a wrapped line starts at its word
        }
    }
    // The block is as wide as its widest line and as tall as all lines together.
    for (const Line& line : layout.lines) {
        layout.size.x = std::max(layout.size.x, line.width);
        layout.size.y += line.height;
    }
    return layout;
}

// The reference holds until a later call empties the cache, so use it before asking for another
// layout. Adding entries alone does not move existing ones.
const Layout& CachedLayout(std::string_view text, float wrapWidth) {
    struct Key {
        std::string text;
        float wrap;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::string>()(key.text) ^ std::hash<float>()(key.wrap);
        }
    };
    // Laid out with the fonts of the pass: a new atlas lays everything out again.
    static auto& cache = *new std::unordered_map<Key, Layout, Hash>();  // leaked: ProcessState.h
    static std::uint64_t generation = 0;
    // Checked before the lookup, so the entry about to be returned is never the one cleared. Past
    // 4096 entries everything goes, which bounds memory when labels keep changing.
    if (cache.size() > 4096 || generation != Gui().atlasGeneration) {
        cache.clear();
        generation = Gui().atlasGeneration;
    }
    Key key{std::string(text), wrapWidth};
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    Layout layout = Lay(Parse(text), wrapWidth);
    return cache.emplace(std::move(key), std::move(layout)).first->second;
}

}  // namespace

ImVec2 RichTextSize(std::string_view text, float wrapWidth) { return CachedLayout(text, wrapWidth).size; }

// The point is the top left corner of the block, in GUI units. Runs on one line share its top
// edge, whatever their sizes.
void DrawRichText(ImDrawList* drawList, ImVec2 at, std::string_view text, ImU32 defaultColour, float wrapWidth) {
    const Layout& layout = CachedLayout(text, wrapWidth);
    GuiState& gui = Gui();
    float y = at.y;
    for (const Line& line : layout.lines) {
        for (const Run& run : line.runs) {
            if (run.begin == run.end) continue;
            const Piece& piece = layout.parsed.pieces[run.piece];
            ImFont* font = FontOf(piece);
            const float size = SizeOf(piece);
            const ImU32 colour = piece.colour.value_or(defaultColour);
            const char* begin = piece.text.data() + run.begin;
            const char* end = piece.text.data() + run.end;
            drawList->AddText(font, size, {at.x + run.x, y}, colour, begin, end);
            // Without a bold face the text is drawn again one pixel to the right. Positions are in
            // GUI units, so at scale 2 the shift is 0.5.
            if (piece.bold && !gui.bold)
                drawList->AddText(font, size, {at.x + run.x + 1 / gui.passScale, y}, colour, begin, end);
        }
        y += line.height;
    }
}

}  // namespace Engine::Detail
