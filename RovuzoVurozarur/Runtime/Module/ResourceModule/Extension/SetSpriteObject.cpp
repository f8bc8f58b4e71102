/*
 * Binds one sprite request to its target for as long as the sprite is in use. A Create overload
 * takes an object from the memory pool and fills in the fields for its kind of target. SetAsset
 * later stores the loaded sprite and puts it on the target, IsCanRelease compares that sprite with
 * the one now shown, and Clear empties the object for its next use.
 */
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/SetSpriteObject.h"

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/MemoryPool/MemoryPool.h"

namespace RovuzoVurozarur {

ENGINE_REGISTER_CLASS(SetSpriteObject, ISetAssetObject);
ENGINE_REGISTER_INTERFACE(ISetAssetObject, IMemory);

SetSpriteObject* SetSpriteObject::Create(Engine::Handle<Engine::Image> image, const std::string& location,
                                         bool setNativeSize, std::function<void(Engine::Image&)> callback,
                                         Engine::CancellationToken cancellationToken) {
    auto* item = MemoryPool::Acquire<SetSpriteObject>();
    item->_setType = SetType::Image;
    item->_image = image;
    // The same component under its base type, so that TargetObject serves both kinds of target.
    item->_target = Engine::Handle<Engine::Component>(image.Get());
    item->_location = location;
    item->_setNativeSize = setNativeSize;
    item->_imageCallback = std::move(callback);
    item->_cancellationToken = std::move(cancellationToken);
    return item;
}

SetSpriteObject* SetSpriteObject::Create(Engine::Handle<Engine::SpriteRenderer> spriteRenderer,
                                         const std::string& location,
                                         std::function<void(Engine::SpriteRenderer&)> callback,
                                         Engine::CancellationToken cancellationToken) {
    auto* item = MemoryPool::Acquire<SetSpriteObject>();
    item->_setType = SetType::SpriteRender;
    item->_spriteRenderer = spriteRenderer;
    item->_target = Engine::Handle<Engine::Component>(spriteRenderer.Get());
    item->_location = location;
    item->_spriteCallback = std::move(callback);
    item->_cancellationToken = std::move(cancellationToken);
    return item;
}

void SetSpriteObject::SetAsset(const std::shared_ptr<Engine::Object>& asset) {
    // A null asset, or one that is no Sprite, casts to null. The sprite is stored before the token
    // check because IsCanRelease needs it: without it, a cancelled request would be held for as
    // long as its target shows any sprite.
    _sprite = std::dynamic_pointer_cast<Engine::Sprite>(asset);
    if (_cancellationToken.IsCancellationRequested()) return;
    if (Engine::Image* image = _image.Get()) {
        image->SetSprite(_sprite);
        if (_setNativeSize) image->SetNativeSize();
        if (_imageCallback) _imageCallback(*image);
    } else if (Engine::SpriteRenderer* renderer = _spriteRenderer.Get()) {
        renderer->SetSprite(_sprite);
        if (_spriteCallback) _spriteCallback(*renderer);
    }
}

bool SetSpriteObject::IsCanRelease() const {
    const Engine::Sprite* shown = nullptr;
    switch (_setType) {
        case SetType::None: return true;
        case SetType::Image:
            if (!_image) return true;
            shown = _image->sprite().get();
            break;
        case SetType::SpriteRender:
            if (!_spriteRenderer) return true;
            shown = _spriteRenderer->GetSprite().get();
            break;
    }
    if (!shown) return true;
    // With no sprite stored there is nothing to compare, so the object is kept.
    if (!_sprite) return false;
    // Compared by identity: after sprite A was set here, a target still showing A keeps the
    // object, and one showing B frees it.
    return shown != _sprite.get();
}

// Neither Create writes every field, so leftovers would reach the next request: a live _image, for
// example, would make SetAsset take the image branch for a renderer.
void SetSpriteObject::Clear() {
    _spriteRenderer = nullptr;
    _image = nullptr;
    _location.clear();
    _sprite.reset();
    _target = nullptr;
    _setType = SetType::None;
    _setNativeSize = false;
    _imageCallback = nullptr;
    _spriteCallback = nullptr;
    _cancellationToken = {};
}

}  // namespace RovuzoVurozarur
