#pragma once
// Member names of the schema's enumerations, as the rest of the system and
// its stored texts spell them.
//
// The generated enumerators keep the schema's upper snake case
// (PLATFORM_ENGINE_EDITOR); the names that travel in request headers, error
// texts and analytics batches are the PascalCase members (EngineEditor):
//   1. when the value name, read without underscores and case, begins with
//      the enumeration's name, that prefix and the underscores after it go,
//      unless nothing would remain (PLATFORM_IOS -> IOS; REQ_X_APP_ID keeps
//      all, RequestHeaderKey is no prefix of it);
//   2. each underscore-separated word keeps its first character and every
//      letter after a digit upper case, the rest lower case (OAUTH2_CONFIG ->
//      Oauth2Config), and the words are joined;
//   3. a result starting with a digit gets a leading "_".
// Enumerations are open: a number without a value reads as its decimal text.
//
// Threading: pure functions over immutable descriptors; any thread.

#include <google/protobuf/generated_enum_reflection.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace google::protobuf {
class EnumDescriptor;
}

namespace DadodeZOZ::API::EnumMember {

/// The member name of `number` in `type`, or its decimal text when `type`
/// declares no value with that number.
std::string Name(const google::protobuf::EnumDescriptor& type, int number);

/// The naming rule alone, for one value name of the enumeration `enumName`.
std::string FromValueName(std::string_view enumName, std::string_view valueName);

template <class TEnum>
std::string Name(TEnum value) requires std::is_enum_v<TEnum> {
    return Name(*google::protobuf::GetEnumDescriptor<TEnum>(), static_cast<int>(value));
}

}  // namespace DadodeZOZ::API::EnumMember
