/*
 * Turns a type's runtime name into readable text through the C++ ABI demangler, then rewrites the
 * scope separators outside template arguments as dots.
 */
#include "Engine/Core/Demangle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string Demangle(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer is released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string DottedName(const std::type_info& type) {
    std::string name = Demangle(type);
    std::string out;
    out.reserve(name.size());
    int depth = 0;  // inside template arguments the C++ spelling is kept
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // Both colons are consumed as one dot: "A::B<C::D>" becomes "A.B<C::D>".
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace Engine
