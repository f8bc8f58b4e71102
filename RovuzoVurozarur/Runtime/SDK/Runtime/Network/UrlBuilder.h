#pragma once
// UrlBuilder: the full URL of a backend request from its service type and
// path.
//
// The base URLs of Passport, Api, Config and Report are read from the SDK
// configuration once, on first use, and kept for the process; any other
// service type (None included) takes the configuration's API server URL as
// it is at the call. Base and path join with exactly one "/": trailing "/"
// of the base go, a path without a leading "/" gets one.
//
// Main thread.
#include <string>
#include <string_view>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/Common/ServiceType.h"

namespace DadodeZOZ::Network::UrlBuilder {

std::string Get(API::ServiceType service, std::string_view apiPath);

// Forgets the base URLs read so far. Tests only.
void ResetForTests();

}  // namespace DadodeZOZ::Network::UrlBuilder
