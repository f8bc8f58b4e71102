#pragma once
// AssetsSetHelper: loads a material by location through the resource module
// and puts it on a UI image, a sprite renderer or a mesh renderer, tying the
// loaded material to the target's scene object (AssetsReference) so that it
// is given back when that object is destroyed.
//
// Synchronous (isAsync false): the material is loaded and assigned at once;
// a load that yields no material leaves the property cleared and then throws
// the missing-source error of AssetsReference. Asynchronous: assigned when
// the load calls back; a load that yields none changes nothing, and a
// material arriving after its target was destroyed is given back at once.
//
// A missing target throws FrameworkException "SetSprite failed. Because
// image is null." (the same text for every kind of target).
//
// Main thread only.
#include <string>

#include "Engine/Scene/Handle.h"
#include "Engine/Scene/MeshRenderer.h"
#include "Engine/Scene/SpriteRenderer.h"
#include "Engine/Ui/Image.h"

namespace RovuzoVurozarur::AssetsSetHelper {

void SetMaterial(Engine::Handle<Engine::Image> image, const std::string& location, bool isAsync = false,
                 const std::string& packageName = {});
void SetMaterial(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, const std::string& location,
                 bool isAsync = false, const std::string& packageName = {});
// With `needInstance` the renderer gets a copy of the loaded material.
void SetMaterial(Engine::Handle<Engine::MeshRenderer> meshRenderer, const std::string& location,
                 bool needInstance = true, bool isAsync = false, const std::string& packageName = {});
void SetSharedMaterial(Engine::Handle<Engine::MeshRenderer> meshRenderer, const std::string& location,
                       bool isAsync = false, const std::string& packageName = {});

}  // namespace RovuzoVurozarur::AssetsSetHelper
