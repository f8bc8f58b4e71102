#include "Engine/Scene/FieldSerializer.h"

#include "Engine/Scene/JsonExcerpt.h"

namespace Engine {

FieldSerializer FieldSerializer::Reader(const nlohmann::json& fields, std::string context) {
    return FieldSerializer(&fields, nullptr, std::move(context));
}

FieldSerializer FieldSerializer::Writer(nlohmann::json& fields) { return FieldSerializer(nullptr, &fields, {}); }

std::string FieldSerializer::Describe(const std::string& field) const {
    return "Field '" + _prefix + field + "' of " + _context;
}

void FieldSerializer::WrongType(const std::string& field, const char* expected, const nlohmann::json& found) const {
    throw FormatException(Describe(field) + " must be " + expected + ", not " + Detail::JsonExcerpt(found) + ".");
}

}  // namespace Engine
