#pragma once
// A callable that, unlike std::function, compares equal to another delegate
// made from the same target object and the same function. Callers that remove
// a callback by identity ("remove this handler") hold these.
//
//   Delegate<void(int)> d(this, &Widget::OnValue);   // member function
//   Delegate<void(int)> f(&FreeHandler);             // free function
//   auto l = Delegate<void(int)>::FromCallable([](int) {});  // equal only to its copies
//
// Threading: a value like std::function. Calling runs the target on the
// caller's thread; distinct copies may be used on different threads at once,
// one delegate must not be assigned while another thread calls or compares
// it. FromCallable may be used from any thread (its identities come from an
// atomic counter).
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <type_traits>

namespace Engine {

namespace Detail {
// One counter for every callable delegate, whatever its signature or lambda type.
inline unsigned long long NextCallableId() {
    static std::atomic<unsigned long long> next{1};
    return next.fetch_add(1);
}
}  // namespace Detail

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;

    Delegate(R (*function)(A...)) : _invoke(function) {  // NOLINT: implicit like a function pointer
        Identify(nullptr, &function, sizeof(function));
    }

    template <class C>
    Delegate(C* target, R (C::*method)(A...))
        : _invoke([target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); }) {
        Identify(target, &method, sizeof(method));
    }

    template <class C>
    Delegate(const C* target, R (C::*method)(A...) const)
        : _invoke([target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); }) {
        Identify(target, &method, sizeof(method));
    }

    // A lambda or other callable: it has no target, so each one made here is
    // its own identity, shared by its copies.
    template <class F>
    static Delegate FromCallable(F&& callable) {
        Delegate d;
        d._invoke = std::function<R(A...)>(std::forward<F>(callable));
        unsigned long long id = Detail::NextCallableId();
        d.Identify(nullptr, &id, sizeof(id));
        d._isCallable = true;
        return d;
    }

    R operator()(A... args) const { return _invoke(std::forward<A>(args)...); }
    explicit operator bool() const { return static_cast<bool>(_invoke); }

    const void* Target() const { return _target; }

    bool operator==(const Delegate& other) const {
        return _target == other._target && _isCallable == other._isCallable && _function == other._function &&
               static_cast<bool>(_invoke) == static_cast<bool>(other._invoke);
    }
    bool operator!=(const Delegate& other) const { return !(*this == other); }

private:
    void Identify(const void* target, const void* function, size_t size) {
        static_assert(sizeof(void(Delegate::*)()) <= 16, "member pointers wider than expected");
        _target = target;
        std::memcpy(_function.data(), function, size < _function.size() ? size : _function.size());
    }

    std::function<R(A...)> _invoke;
    const void* _target = nullptr;
    std::array<unsigned char, 16> _function{};
    bool _isCallable = false;
};

}  // namespace Engine
