#pragma once
// The assignment of a sprite to a UI image or a sprite renderer (see
// ISetAssetObject.h). SetAsset remembers the sprite even when the request's
// token was cancelled, and then assigns nothing. It may be released once
// the target is gone, shows no sprite, or shows another sprite than the one
// set here; never while it has set none.
//
// Main thread only.
#include <functional>

#include "Engine/Assets/Sprite.h"
#include "Engine/Scene/SpriteRenderer.h"
#include "Engine/Tasks/CancellationToken.h"
#include "Engine/Ui/Image.h"
#include "RovuzoVurozarur/Runtime/Module/ResourceModule/Extension/ISetAssetObject.h"

namespace RovuzoVurozarur {

class SetSpriteObject final : public ISetAssetObject {
public:
    enum class SetType { None = 0, Image = 1, SpriteRender = 2 };

    static SetSpriteObject* Create(Engine::Handle<Engine::Image> image, const std::string& location,
                                   bool setNativeSize = false, std::function<void(Engine::Image&)> callback = {},
                                   Engine::CancellationToken cancellationToken = {});
    static SetSpriteObject* Create(Engine::Handle<Engine::SpriteRenderer> spriteRenderer, const std::string& location,
                                   std::function<void(Engine::SpriteRenderer&)> callback = {},
                                   Engine::CancellationToken cancellationToken = {});

    const std::string& Location() const override { return _location; }
    Engine::Handle<Engine::Component> TargetObject() const override { return _target; }
    void SetTargetObject(Engine::Handle<Engine::Component> target) override { _target = target; }
    void SetAsset(const std::shared_ptr<Engine::Object>& asset) override;
    bool IsCanRelease() const override;
    void Clear() override;

    SetType Type() const { return _setType; }
    const std::shared_ptr<Engine::Sprite>& Sprite() const { return _sprite; }

private:
    SetType _setType = SetType::None;
    Engine::Handle<Engine::Image> _image;
    Engine::Handle<Engine::SpriteRenderer> _spriteRenderer;
    std::shared_ptr<Engine::Sprite> _sprite;
    Engine::Handle<Engine::Component> _target;
    std::string _location;
    bool _setNativeSize = false;
    std::function<void(Engine::Image&)> _imageCallback;
    std::function<void(Engine::SpriteRenderer&)> _spriteCallback;
    Engine::CancellationToken _cancellationToken;
};

}  // namespace RovuzoVurozarur
