#pragma once
// ObjectTarget: the reference a pooled-object wrapper keeps to its pooled
// object, and the key by which a pool finds a wrapper again.
//
// Made from a std::shared_ptr it shares ownership, so the object stays alive
// while it is pooled; made from a raw pointer it only observes, and the
// object's owner keeps it alive (the wrapper's Release frees it). Targets
// compare by identity: two targets are equal when they point at the same
// object, whatever pointer type (base or derived) they were made from.
//
// It also remembers what the pools' messages print: the full name of the
// object's runtime type and the object's own text form (its ToString(), or
// another text form of Utility::Text; without one, the type's full name).
//
// Not thread-safe beyond std::shared_ptr's own guarantees: targets belong to
// the main thread, like the pools.
#include <fmt/format.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "Engine/Core/Type.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/FormatArg.h"

namespace RovuzoVurozarur {

namespace Detail {
// Kept as written: the toolchain's formatter mangles concept definitions.
// clang-format off
template <class U>
concept HasOwnTextForm = requires(std::string& out, const U& value) {
    Utility::Text::TextForm<U>::Append(out, value, std::string_view{});
} || requires(const U& value) {
    { value.ToString() } -> std::convertible_to<std::string_view>;
} || requires(const U& value) {
    { value.ToString(std::string_view{}) } -> std::convertible_to<std::string_view>;
} || std::is_convertible_v<const U&, std::string_view> || std::is_base_of_v<std::exception, U> ||
                         fmt::is_formattable<U>::value;
// clang-format on
}  // namespace Detail

class ObjectTarget {
public:
    // No target.
    ObjectTarget() noexcept = default;

    // Kept as written: the toolchain's formatter mangles requires-clauses.
    // clang-format off
    // Shares ownership of the object; an empty pointer gives no target.
    template <class U>
        requires std::is_class_v<U>
    ObjectTarget(std::shared_ptr<U> object)  // NOLINT: implicit, a target is any object
        : ObjectTarget(object.get(), std::shared_ptr<void>(std::const_pointer_cast<std::remove_cv_t<U>>(object))) {}

    // Observes the object; its owner keeps it alive. Null gives no target.
    template <class U>
        requires std::is_class_v<U>
    ObjectTarget(U* object)  // NOLINT: implicit, a target is any object
        : ObjectTarget(object, std::shared_ptr<void>(std::shared_ptr<void>(),
                                                     const_cast<std::remove_cv_t<U>*>(object))) {}
            // clang-format on

            explicit operator bool() const noexcept { return _identity != nullptr; }

            // The object's identity: the address of the whole object.
            const void* Address() const noexcept { return _identity; }

            // The object's runtime type; null without a target.
            const Engine::Type* Type() const noexcept { return _type; }

            // The object as U: U is the type the target was made from, or one of the
            // registered bases of the object's runtime type. Null otherwise.
            template <class U>
            U* As() const {
                if (!_identity) return nullptr;
                if (*_staticType == typeid(U)) return static_cast<U*>(_object.get());
                return static_cast<U*>(_type->UpCast(const_cast<void*>(_identity), Engine::TypeOf<U>()));
            }

            // The object's own text form; empty without a target.
            std::string ToString() const { return _identity ? _toText(_object.get()) : std::string(); }

            bool operator==(const ObjectTarget& other) const noexcept { return _identity == other._identity; }

        private:
            template <class U>
            ObjectTarget(U* object, std::shared_ptr<void> held) {
                if (!object) return;
                _object = std::move(held);
                if constexpr (std::is_polymorphic_v<U>) {
                    _identity = dynamic_cast<const void*>(object);
                    _type = &Engine::TypeOfObject(*object);
                } else {
                    _identity = object;
                    _type = &Engine::TypeOf<std::remove_cv_t<U>>();
                }
                _staticType = &typeid(std::remove_cv_t<U>);
                _toText = &TextOf<std::remove_cv_t<U>>;
            }

            template <class U>
            static std::string TextOf(const void* object) {
                const U& value = *static_cast<const U*>(object);
                if constexpr (Detail::HasOwnTextForm<U>)
                    return Utility::Text::ToText(value);
                else if constexpr (std::is_polymorphic_v<U>)
                    return Engine::TypeOfObject(value).FullName();
                else
                    return Engine::TypeOf<U>().FullName();
            }

            std::shared_ptr<void> _object;  // as made, before any cast to the whole object
            const void* _identity = nullptr;
            const Engine::Type* _type = nullptr;
            const std::type_info* _staticType = nullptr;
            std::string (*_toText)(const void*) = nullptr;
};

}  // namespace RovuzoVurozarur

template <>
struct std::hash<RovuzoVurozarur::ObjectTarget> {
    std::size_t operator()(const RovuzoVurozarur::ObjectTarget& target) const noexcept {
        return std::hash<const void*>()(target.Address());
    }
};
