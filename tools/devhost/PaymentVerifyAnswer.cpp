/*
 * Parses one scripted verify answer from JSON and rejects combinations that contradict each other.
 * Fields are read key by key into optionals, so a field left out stays distinct from one set to
 * false or zero. The rules between fields are checked after the loop, because keys may come in any
 * order.
 */
#include "tools/devhost/PaymentVerifyAnswer.h"

#include <google/protobuf/descriptor.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"

namespace DevHostTool {
namespace {

namespace API = DadodeZOZ::API;

// A value of the schema's enumeration `TEnum` by member name or number; only
// the values the schema declares.
template <class TEnum>
TEnum EnumValue(const nlohmann::json& json, const char* field) {
    const google::protobuf::EnumDescriptor& type = *google::protobuf::GetEnumDescriptor<TEnum>();
    if (json.is_number_integer()) {
        // A number without a match, an unknown name, or another JSON type such as 1.5 or true
        // falls through to the throw at the end.
        if (const auto* value = type.FindValueByNumber(json.get<int>())) return static_cast<TEnum>(value->number());
    } else if (json.is_string()) {
        for (int i = 0; i < type.value_count(); ++i) {
            const int number = type.value(i)->number();
            if (API::EnumMember::Name(type, number) == json.get<std::string>()) return static_cast<TEnum>(number);
        }
    }
    throw std::invalid_argument(std::string("verify answer: \"") + field + "\" must name a value of " + type.name() +
                                ", not " + json.dump());
}

}  // namespace

PaymentVerifyAnswer PaymentVerifyAnswer::FromJson(const nlohmann::json& json) {
    if (!json.is_object() || json.empty()) throw std::invalid_argument("a verify answer must be a non-empty object");
    PaymentVerifyAnswer answer;
    try {
        for (const auto& [key, value] : json.items()) {
            if (key == "status") {
                answer.status = EnumValue<API::OrderStatus>(value, "status");
            } else if (key == "isTest") {
                answer.isTest = value.get<bool>();
            } else if (key == "priceUs") {
                answer.priceUs = value.get<std::string>();
            } else if (key == "errCode") {
                answer.errCode = EnumValue<API::Error>(value, "errCode");
            } else if (key == "errMsg") {
                answer.errMsg = value.get<std::string>();
            } else {
                throw std::invalid_argument("verify answer: unknown field \"" + key + "\"");
            }
        }
    } catch (const nlohmann::json::exception& error) {
        // A wrong type, such as "isTest": 1, raises the JSON library's own exception; it is
        // rewrapped so that callers handle one type. The std::invalid_argument thrown inside the
        // loop is not caught here and passes unchanged.
        throw std::invalid_argument(std::string("verify answer: ") + error.what());
    }
    // An absent errCode does not compare equal to OK, so this rejects only an explicit OK.
    if (answer.errCode == API::Error::OK) throw std::invalid_argument("verify answer: errCode must be an error");
    if (answer.errCode && (answer.status || answer.isTest || answer.priceUs)) {
        throw std::invalid_argument("verify answer: errCode answers without a payment, it cannot go with its fields");
    }
    // An empty errMsg counts as absent and passes without an errCode.
    if (!answer.errCode && !answer.errMsg.empty())
        throw std::invalid_argument("verify answer: errMsg needs an errCode");
    return answer;
}

}  // namespace DevHostTool
