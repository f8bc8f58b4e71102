#pragma once
// The one-call entry points of the resource extension (ResourceExtComponent.h):
// a sprite by location onto a UI image or a sprite renderer, at once or
// asynchronously, or a named sprite of an atlas. Without a started
// extension they do nothing. The asynchronous forms are not awaited; an
// atlas failure reaches the task library's handler of failed detached tasks.
//
// Main thread only.
#include <functional>
#include <string>

#include "Engine/Scene/SpriteRenderer.h"
#include "Engine/Tasks/CancellationToken.h"
#include "Engine/Ui/Image.h"

namespace RovuzoVurozarur::SetSpriteExtensions {

void SetSprite(Engine::Handle<Engine::Image> image, const std::string& location, bool setNativeSize = false,
               std::function<void(Engine::Image&)> callback = {});
void SetSprite(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, const std::string& location,
               std::function<void(Engine::SpriteRenderer&)> callback = {});
void SetSpriteAsync(Engine::Handle<Engine::Image> image, const std::string& location, bool setNativeSize = false,
                    std::function<void(Engine::Image&)> callback = {},
                    Engine::CancellationToken cancellationToken = {});
void SetSpriteAsync(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, const std::string& location,
                    std::function<void(Engine::SpriteRenderer&)> callback = {},
                    Engine::CancellationToken cancellationToken = {});
void SetSubSpriteAsync(Engine::Handle<Engine::Image> image, const std::string& location, const std::string& spriteName,
                       bool setNativeSize = false, Engine::CancellationToken cancellationToken = {});
void SetSubSpriteAsync(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, const std::string& location,
                       const std::string& spriteName, Engine::CancellationToken cancellationToken = {});

}  // namespace RovuzoVurozarur::SetSpriteExtensions
