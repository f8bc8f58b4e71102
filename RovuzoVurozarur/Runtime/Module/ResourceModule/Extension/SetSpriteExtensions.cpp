/*
 * Gives callers one-call functions that put a sprite on an image or a sprite renderer through the
 * current ResourceExtComponent. Whole sprites are wrapped in a SetSpriteObject, whose ownership
 * passes to the component, while atlas sprites go straight to SetSubSprite. The asynchronous forms
 * start a task and forget it, so the caller gets no result to wait for. Without a component a call
 * does nothing, and the callback is dropped uncalled.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/SetSpriteExtensions.h"

#include "Engine/Tasks/Forget.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/ResourceExtComponent.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/SetSpriteObject.h"

namespace RovuzoVurozarur::SetSpriteExtensions {

// The object is created only once a component is found, because nobody else would return it to the
// memory pool.
void SetSprite(Engine::Handle<Engine::Image> image, const std::string& location, bool setNativeSize,
               std::function<void(Engine::Image&)> callback) {
    if (ResourceExtComponent* ext = ResourceExtComponent::Instance())
        ext->SetAssetByResourcesSync<Engine::Sprite>(
            SetSpriteObject::Create(image, location, setNativeSize, std::move(callback)));
}

void SetSprite(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, const std::string& location,
               std::function<void(Engine::SpriteRenderer&)> callback) {
    if (ResourceExtComponent* ext = ResourceExtComponent::Instance())
        ext->SetAssetByResourcesSync<Engine::Sprite>(
            SetSpriteObject::Create(spriteRenderer, location, std::move(callback)));
}

// The token goes both to the set-asset object and to the request. The two arguments are evaluated
// in no fixed order, so neither may move it.
void SetSpriteAsync(Engine::Handle<Engine::Image> image, const std::string& location, bool setNativeSize,
                    std::function<void(Engine::Image&)> callback, Engine::CancellationToken cancellationToken) {
    if (ResourceExtComponent* ext = ResourceExtComponent::Instance())
        Engine::Forget(ext->SetAssetByResources<Engine::Sprite>(
            SetSpriteObject::Create(image, location, setNativeSize, std::move(callback), cancellationToken),
            cancellationToken));
}

void SetSpriteAsync(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, const std::string& location,
                    std::function<void(Engine::SpriteRenderer&)> callback,
                    Engine::CancellationToken cancellationToken) {
    if (ResourceExtComponent* ext = ResourceExtComponent::Instance())
        Engine::Forget(ext->SetAssetByResources<Engine::Sprite>(
            SetSpriteObject::Create(spriteRenderer, location, std::move(callback), cancellationToken),
            cancellationToken));
}

// SetSubSprite takes its strings by value, so the caller's may go away while the forgotten task
// still waits.
void SetSubSpriteAsync(Engine::Handle<Engine::Image> image, const std::string& location, const std::string& spriteName,
                       bool setNativeSize, Engine::CancellationToken cancellationToken) {
    if (ResourceExtComponent* ext = ResourceExtComponent::Instance())
        Engine::Forget(ext->SetSubSprite(image, location, spriteName, setNativeSize, std::move(cancellationToken)));
}

// The token is used once here and can be moved.
void SetSubSpriteAsync(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, const std::string& location,
                       const std::string& spriteName, Engine::CancellationToken cancellationToken) {
    if (ResourceExtComponent* ext = ResourceExtComponent::Instance())
        Engine::Forget(ext->SetSubSprite(spriteRenderer, location, spriteName, std::move(cancellationToken)));
}

}  // namespace RovuzoVurozarur::SetSpriteExtensions
