#pragma once
namespace RovuzoVurozarur {

// An object the memory pool can reuse. The pool calls Clear on every release,
// before the object waits for its next user.
class IMemory {
public:
    virtual ~IMemory() = default;
    virtual void Clear() = 0;
};

}  // namespace RovuzoVurozarur
