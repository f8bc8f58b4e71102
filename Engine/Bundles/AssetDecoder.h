#pragma once
// Turns an asset's stored bytes into its engine object. Each asset in a
// manifest and a bundle carries a kind name: "TextAsset", "ObjectTemplate",
// "SceneAsset", "Sprite", "Material" or "AudioClip". Stateless.
//
// Called on the main thread, where the package loads assets; it keeps no
// state of its own.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Bundles/ReadStream.h"
#include "Engine/Core/Object.h"

namespace Engine::Bundles {

struct DecodedAsset {
    std::shared_ptr<Object> Main;
    // Named parts of the asset (a sprite sheet's cells); for other kinds the
    // main object alone.
    std::vector<std::shared_ptr<Object>> SubAssets;
};

class AssetDecoder {
public:
    // The engine type of a kind; null for an unknown kind.
    static const Type* TypeOfKind(const std::string& kind);
    // The kind a source file gets when its description names none, by suffix:
    // ".wav" AudioClip, ".scene.json" SceneAsset, ".template.json"
    // ObjectTemplate, ".sprite.json" Sprite, ".mat.json" Material, else TextAsset.
    static std::string KindForPath(const std::string& path);
    // The object's name: the file name up to its first dot.
    static std::string AssetName(const std::string& path);
    // Throws Engine::Exception when the kind is unknown or the bytes do not parse.
    static DecodedAsset Decode(const std::string& kind, const std::string& path, Bytes bytes);
};

}  // namespace Engine::Bundles
