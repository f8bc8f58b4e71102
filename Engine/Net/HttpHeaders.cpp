/*
 * Stores header fields in a vector and looks them up by a linear search that ignores case. Set,
 * Append and Get go through Find, whose pointer is valid only until _fields next grows or is
 * cleared.
 */
#include "Engine/Net/HttpHeaders.h"

#include <algorithm>
#include <cctype>

#include "Engine/Core/Ascii.h"

namespace Engine {
const HttpHeaders::Field* HttpHeaders::Find(std::string_view name) const {
    auto it = std::ranges::find_if(_fields, [&](const Field& f) { return Ascii::EqualIgnoringCase(f.first, name); });
    return it == _fields.end() ? nullptr : &*it;
}

HttpHeaders::Field* HttpHeaders::Find(std::string_view name) {
    return const_cast<Field*>(std::as_const(*this).Find(name));
}

void HttpHeaders::Set(std::string_view name, std::string_view value) {
    if (Field* field = Find(name))
        field->second = value;
    else
        _fields.emplace_back(name, value);
}

void HttpHeaders::Append(std::string_view name, std::string_view value) {
    Field* field = Find(name);
    if (!field) {
        _fields.emplace_back(name, value);
        return;
    }
    // Appending "b" to a field that holds "a" gives "a, b"; the name keeps its first spelling.
    field->second.append(", ").append(value);
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    const Field* field = Find(name);
    if (!field) return std::nullopt;
    return field->second;
}

}  // namespace Engine
