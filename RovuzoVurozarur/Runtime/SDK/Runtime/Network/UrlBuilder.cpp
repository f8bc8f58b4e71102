/*
 * Joins a service's base URL with a request path. Get looks the service up in a table that
 * Defaults fills from the SDK configuration, and falls back to a fresh read of the API server URL
 * for services not in it.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/UrlBuilder.h"

#include <map>
#include <memory>
#include <optional>

#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"

namespace DadodeZOZ::Network::UrlBuilder {
namespace {

using Core::SDKConfiguration;
using Service = API::ServiceType;
using UrlGetter = const std::string& (SDKConfiguration::*)() const;

// An absent configuration reads as one with every URL empty.
std::string Read(UrlGetter getter) {
    const auto configuration = SDKConfiguration::Instance();
    return configuration ? ((*configuration).*getter)() : std::string();
}

std::optional<std::map<Service, std::string>>& LocalDefaults() {
    static auto& defaults = *new std::optional<std::map<Service, std::string>>();  // leaked: ProcessState.h
    return defaults;
}

const std::map<Service, std::string>& Defaults() {
    auto& defaults = LocalDefaults();
    // All four URLs are read together on the first call. If the configuration is absent at that
    // moment, the empty strings are kept too, until ResetForTests.
    if (!defaults) {
        defaults = std::map<Service, std::string>{
            {Service::SERVICE_TYPE_PASSPORT, Read(&SDKConfiguration::PassportServerURL)},
            {Service::SERVICE_TYPE_API, Read(&SDKConfiguration::APIServerURL)},
            {Service::SERVICE_TYPE_CONFIG, Read(&SDKConfiguration::ConfigServerURL)},
            {Service::SERVICE_TYPE_REPORT, Read(&SDKConfiguration::ReportServerURL)},
        };
    }
    return *defaults;
}

}  // namespace

std::string Get(API::ServiceType service, std::string_view apiPath) {
    const auto& defaults = Defaults();
    const auto found = defaults.find(service);
    std::string url = found != defaults.end() ? found->second : Read(&SDKConfiguration::APIServerURL);
    while (!url.empty() && url.back() == '/') url.pop_back();
    // Base "host//" with path "v1/a" gives "host/v1/a". An empty path leaves a URL ending in "/",
    // and an empty base leaves the path alone.
    if (apiPath.empty() || apiPath.front() != '/') url += '/';
    url += apiPath;
    return url;
}

void ResetForTests() { LocalDefaults().reset(); }

}  // namespace DadodeZOZ::Network::UrlBuilder
