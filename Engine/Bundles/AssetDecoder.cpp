/*
 * Picks an asset's kind from its path, maps the kind to an engine type, and parses the stored
 * bytes into an object of that type. Kinds are plain strings compared in both TypeOfKind and
 * Decode, so a new kind has to be added to both, and to KindForPath if a suffix should select it.
 */
#include "Engine/Bundles/AssetDecoder.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Material.h"
#include "Engine/Assets/SceneAsset.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Core/Exception.h"
#include "Engine/Resources/TextAsset.h"
#include "Engine/Scene/ObjectTemplate.h"
#include "Engine/Scene/SceneDocument.h"

namespace Engine::Bundles {
namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

const Type* AssetDecoder::TypeOfKind(const std::string& kind) {
    if (kind == "TextAsset") return &TypeOf<TextAsset>();
    if (kind == "ObjectTemplate") return &TypeOf<ObjectTemplate>();
    if (kind == "SceneAsset") return &TypeOf<SceneAsset>();
    if (kind == "Sprite") return &TypeOf<Sprite>();
    if (kind == "Material") return &TypeOf<Material>();
    if (kind == "AudioClip") return &TypeOf<AudioClip>();
    return nullptr;
}

// Suffixes are compared with case, so "hit.WAV" becomes a TextAsset, as does a plain "level.json".
std::string AssetDecoder::KindForPath(const std::string& path) {
    if (EndsWith(path, ".wav")) return "AudioClip";
    if (EndsWith(path, ".scene.json")) return "SceneAsset";
    if (EndsWith(path, ".template.json")) return "ObjectTemplate";
    if (EndsWith(path, ".sprite.json")) return "Sprite";
    if (EndsWith(path, ".mat.json")) return "Material";
    return "TextAsset";
}

// "ui/icons.sprite.json" gives "icons"; a file name without a dot is kept whole.
std::string AssetDecoder::AssetName(const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    return file.substr(0, file.find('.'));
}

// Takes the bytes by value, so a text asset can move them in rather than copy them.
DecodedAsset AssetDecoder::Decode(const std::string& kind, const std::string& path, Bytes bytes) {
    const std::string name = AssetName(path);
    DecodedAsset out;
    if (kind == "TextAsset") {
        out.Main = std::make_shared<TextAsset>(name, std::move(bytes));
    } else if (kind == "ObjectTemplate") {
        try {
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            out.Main = std::make_shared<ObjectTemplate>(Detail::SceneDocument::ParseText(text, "it"), name);
        } catch (const FormatException& e) {
            // Both kinds of parse failure are thrown again as one exception type that names the
            // asset's path.
            throw Exception("Template '" + path + "' is malformed: " + e.what());
        } catch (const nlohmann::json::exception& e) {
            throw Exception("Template '" + path + "' is malformed: " + e.what());
        }
    } else if (kind == "SceneAsset") {
        std::string json(bytes.begin(), bytes.end());
        // Only the JSON syntax is checked here; the text is stored as it is, so a scene with wrong
        // contents still decodes.
        if (!nlohmann::json::accept(json)) throw Exception("Scene '" + path + "' is not JSON.");
        out.Main = std::make_shared<SceneAsset>(name, std::move(json));
    } else if (kind == "Sprite") {
        auto sheet = Sprite::ParseSheet(name, std::string(bytes.begin(), bytes.end()));
        out.Main = sheet.Whole;
        out.SubAssets.assign(sheet.Cells.begin(), sheet.Cells.end());
        // Returns early so that the sub-assets stay the cells alone, without the whole sprite that
        // the common ending would add.
        return out;
    } else if (kind == "Material") {
        out.Main = std::make_shared<Material>(Material::Parse(name, std::string(bytes.begin(), bytes.end())));
    } else if (kind == "AudioClip") {
        out.Main = std::make_shared<AudioClip>(AudioClip::FromWav(name, bytes));
    } else {
        throw Exception("Asset '" + path + "' has the unknown kind '" + kind + "'.");
    }
    // For the other kinds the main object is listed as its own sub-asset, so a query for
    // sub-assets finds it too.
    out.SubAssets.push_back(out.Main);
    return out;
}

}  // namespace Engine::Bundles
