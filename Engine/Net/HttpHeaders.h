#pragma once
// An ordered list of HTTP header fields whose names compare without regard
// to case, as HTTP defines them. Requests keep the order their fields were
// first set in; responses keep the order the server sent them in.
//
// Not thread safe: one owner at a time.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    // Replaces the value of a field of that name, keeping its place and its
    // first spelling, or appends the field.
    void Set(std::string_view name, std::string_view value);
    // Joins a repeated field onto the first one with ", ", the list form HTTP
    // allows, so each name is listed once.
    void Append(std::string_view name, std::string_view value);
    std::optional<std::string> Get(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    const std::vector<Field>& Fields() const { return _fields; }
    bool Empty() const { return _fields.empty(); }
    void Clear() { _fields.clear(); }

private:
    const Field* Find(std::string_view name) const;
    Field* Find(std::string_view name);

    std::vector<Field> _fields;
};

}  // namespace Engine
