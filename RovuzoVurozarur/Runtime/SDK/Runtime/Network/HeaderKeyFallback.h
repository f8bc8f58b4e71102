#pragma once
// The fallback header name shared by the request and response tables: a
// key's member name without its table's prefix, lower-cased, "_" as "-".
// Internal to the header tables.
#include <string>
#include <string_view>

namespace DadodeZOZ::Network::Detail {

std::string FallbackHeaderName(std::string memberName, std::string_view prefix);

}  // namespace DadodeZOZ::Network::Detail
