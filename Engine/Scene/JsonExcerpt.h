#pragma once
// A JSON value as a short text for an error message: its compact JSON text
// when that is short, else the first characters and "...". The value is
// walked only as far as the excerpt reaches, so neither a huge nor a deeply
// nested value costs more than that; text that is not UTF-8 is shown with
// replacement characters instead of failing the message.
#include <nlohmann/json.hpp>
#include <string>

namespace Engine::Detail {

std::string JsonExcerpt(const nlohmann::json& value);

}  // namespace Engine::Detail
