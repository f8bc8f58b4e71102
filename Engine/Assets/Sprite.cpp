/*
 * Builds a sprite for a whole texture and one for each named cell from a JSON description. The
 * texture's size comes from the JSON, not from an image, and the cells are checked against it.
 */
#include "Engine/Assets/Sprite.h"

#include <nlohmann/json.hpp>

#include "Engine/Core/Exception.h"

namespace Engine {

ENGINE_REGISTER_CLASS(Sprite, Object);

Sprite::Sheet Sprite::ParseSheet(const std::string& name, const std::string& json) {
    try {
        const auto doc = nlohmann::json::parse(json);
        const float width = doc.at("width").get<float>();
        const float height = doc.at("height").get<float>();
        const float ppu = doc.value("pixelsPerUnit", 100.0f);
        Sheet sheet;
        // The whole-texture sprite is always centred on its pivot and shares its pixels-per-unit
        // with the cells.
        sheet.Whole = std::make_shared<Sprite>(name, Rect{0, 0, width, height}, 0.5f, 0.5f, ppu);
        for (const auto& cell : doc.value("sprites", nlohmann::json::array())) {
            const auto r = cell.at("rect").get<std::vector<float>>();
            if (r.size() != 4) throw Exception("a sprite rect needs four numbers");
            const Rect rect{r[0], r[1], r[2], r[3]};
            // Touching the edge is allowed: in a texture 64 wide, a cell at x 56 of width 8 fits,
            // while one at x 60 ends at 68 and is refused.
            if (rect.X < 0 || rect.Y < 0 || rect.Width <= 0 || rect.Height <= 0 || rect.X + rect.Width > width ||
                rect.Y + rect.Height > height)
                throw Exception("sprite '" + cell.at("name").get<std::string>() + "' lies outside the texture");
            const auto pivot = cell.value("pivot", std::vector<float>{0.5f, 0.5f});
            if (pivot.size() != 2) throw Exception("a sprite pivot needs two numbers");
            sheet.Cells.push_back(
                std::make_shared<Sprite>(cell.at("name").get<std::string>(), rect, pivot[0], pivot[1], ppu));
        }
        return sheet;
    } catch (const nlohmann::json::exception& e) {
        throw Exception("Sprite sheet '" + name + "' is malformed: " + e.what());
    } catch (const Exception& e) {
        // Adds the sheet's name to the cell errors thrown above.
        throw Exception("Sprite sheet '" + name + "' is malformed: " + e.Message());
    }
}

}  // namespace Engine
