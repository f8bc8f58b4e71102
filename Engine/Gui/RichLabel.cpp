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
        for (int i = run.FirstCharacterIndex; i < run.FirstCharacterIndex + run.CharacterCount; ++i) {
            const char32_t c = markup.Characters[static_cast<std::size_t>(i)];
            if (c == U'\r' || c == U'\u200B') continue;  // a zero-width space escapes a '<' and shows as nothing
            if (c == U'\n') {
                parsed.pieces.push_back(piece);
                piece.text.clear();
                piece.newLine = true;
                continue;
            }
            Engine::AppendUtf8(piece.text, c);
        }
        parsed.pieces.push_back(std::move(piece));
        newLine = false;
    }
    return parsed;
}

const Parsed& Cached(std::string_view text) {
    static auto& cache = *new std::unordered_map<std::string, Parsed>();  // leaked: ProcessState.h
    if (cache.size() > 4096) cache.clear();
    auto found = cache.find(std::string(text));
    if (found != cache.end()) return found->second;
    return cache.emplace(std::string(text), Parse(text)).first->second;
}

ImFont* FontOf(const Piece& piece) {
    GuiState& gui = Gui();
    return piece.bold && gui.bold ? gui.bold : gui.regular ? gui.regular : ImGui::GetFont();
}

float SizeOf(const Piece& piece) { return piece.size > 0 ? piece.size : Gui().skin.fontSize; }

ImVec2 Measure(const Piece& piece) {
    const char* begin = piece.text.data();
    return FontOf(piece)->CalcTextSizeA(SizeOf(piece), FLT_MAX, 0, begin, begin + piece.text.size());
}

}  // namespace

ImVec2 RichTextSize(std::string_view text) {
    const Parsed& parsed = Cached(text);
    float width = 0, lineWidth = 0, height = 0, lineHeight = 0;
    for (const Piece& piece : parsed.pieces) {
        if (piece.newLine) {
            width = std::max(width, lineWidth);
            height += lineHeight;
            lineWidth = lineHeight = 0;
        }
        const ImVec2 size = Measure(piece);
        lineWidth += size.x;
        lineHeight = std::max(lineHeight, SizeOf(piece));
    }
    return {std::max(width, lineWidth), height + lineHeight};
}

void DrawRichText(ImDrawList* drawList, ImVec2 at, std::string_view text, ImU32 defaultColour) {
    const Parsed& parsed = Cached(text);
    GuiState& gui = Gui();
    float x = at.x, y = at.y, lineHeight = 0;
    for (const Piece& piece : parsed.pieces) {
        if (piece.newLine) {
            x = at.x;
            y += lineHeight;
            lineHeight = 0;
        }
        const float size = SizeOf(piece);
        lineHeight = std::max(lineHeight, size);
        if (piece.text.empty()) continue;
        ImFont* font = FontOf(piece);
        const ImU32 colour = piece.colour.value_or(defaultColour);
        const char* begin = piece.text.data();
        const char* end = begin + piece.text.size();
        drawList->AddText(font, size, {x, y}, colour, begin, end);
        if (piece.bold && !gui.bold) drawList->AddText(font, size, {x + 1 / gui.passScale, y}, colour, begin, end);
        x += Measure(piece).x;
    }
}

}  // namespace Engine::Detail
