#pragma once
namespace RovuzoVurozarur {

// A module that ModuleSystem updates every frame, in descending priority.
class IUpdateModule {
public:
    virtual ~IUpdateModule() = default;
    // The scaled and the unscaled length of the last frame, in seconds.
    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
};

}  // namespace RovuzoVurozarur
