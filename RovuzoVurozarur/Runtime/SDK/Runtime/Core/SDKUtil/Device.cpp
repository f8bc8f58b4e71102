/*
 * Captures the device facts into one heap record when a getter first asks, and answers later
 * getters from that record. The fact getters go through TheFacts, which holds the lock while it
 * checks for the record and calls Capture if there is none. Capture reads the engine and then has
 * ReadOsVersion derive the version numbers from the stored system text. Network status and aspect
 * ratio bypass the record and ask the engine on each call.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"

#include <fmt/format.h>

#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string_view>
#include <vector>

#include "Engine/App/Application.h"
#include "Engine/Device/Screen.h"
#include "Engine/Device/SystemInfo.h"

namespace DadodeZOZ::Core::SDKUtil::Device {

namespace {

struct Facts {
    std::string osName;
    std::string resolution;
    std::string systemLanguage;
    std::string appVersion;
    std::string deviceModel;
    std::string processorType;
    int systemMemorySize = 0;
    int graphicMemorySize = 0;
    int osMainVersion = 0;
    int osSecondaryVersion = 0;
};

// Accepts the text only when from_chars consumes all of it: "34" gives 34, while "3a", an empty
// text or a number too large for int gives nullopt.
std::optional<int> ReadInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The version numbers of an operating-system text; both 0 when the version
// found has a part that is not a number.
void ReadOsVersion(Facts& facts) {
    const bool android = Engine::Application::Platform() == Engine::RuntimePlatform::Android;
    static const std::regex androidVersion(R"(API-([\d|\.]*))", std::regex::icase);
    // Both parts of this expression may match nothing, so the search succeeds even on a text
    // without digits; the version is then empty and both numbers end up 0.
    static const std::regex otherVersion(R"([^\d]*([\d|\.]*))", std::regex::icase);
    std::smatch match;
    if (!std::regex_search(facts.osName, match, android ? androidVersion : otherVersion)) return;
    const std::string version = match[1].str();
    std::vector<std::string_view> parts;
    // Splits at the dots and skips empty pieces, so "17.2.1" gives 17, 2 and 1, and "10..2" gives
    // 10 and 2. The pieces are views into `version`, which must outlive them.
    for (size_t start = 0; start <= version.size();) {
        size_t dot = version.find('.', start);
        if (dot == std::string::npos) dot = version.size();
        if (dot > start) parts.emplace_back(version.data() + start, dot - start);
        start = dot + 1;
    }
    std::optional<int> main = parts.empty() ? 0 : ReadInt(parts[0]);
    std::optional<int> secondary = parts.size() < 2 ? 0 : ReadInt(parts[1]);
    // Both numbers are stored together or not at all, so an unreadable second part also leaves the
    // main version at 0.
    if (!main || !secondary) return;
    facts.osMainVersion = *main;
    facts.osSecondaryVersion = *secondary;
}

std::unique_ptr<Facts> Capture() {
    auto facts = std::make_unique<Facts>();
    facts->osName = Engine::SystemInfo::OperatingSystem();
    facts->resolution =
        fmt::format("{} x {} @ {}Hz", Engine::Screen::Width(), Engine::Screen::Height(), Engine::Screen::RefreshRate());
    facts->systemLanguage = std::string(Engine::SystemLanguageName(Engine::SystemInfo::SystemLanguage()));
    facts->appVersion = Engine::Application::Version();
    facts->deviceModel = Engine::SystemInfo::DeviceModel();
    facts->processorType = Engine::SystemInfo::ProcessorType();
    facts->systemMemorySize = Engine::SystemInfo::SystemMemorySize();
    facts->graphicMemorySize = Engine::SystemInfo::GraphicsMemorySize();
    // Must come after osName is filled, since the version numbers are parsed from it.
    ReadOsVersion(*facts);
    return facts;
}

struct CapturedFacts {
    std::mutex lock;
    std::unique_ptr<Facts> facts;
};

// The holder is never destroyed, so a getter called during static destruction still finds a live
// mutex and record.
CapturedFacts& Captured() {
    static CapturedFacts& captured = *new CapturedFacts();  // leaked: ProcessState.h
    return captured;
}

// Capturing under the lock makes simultaneous first callers wait for a single capture. The
// reference outlives the lock, which works because the record is not changed once stored; only
// ResetForTests destroys it. If Capture throws, nothing is stored and the next call tries again.
const Facts& TheFacts() {
    CapturedFacts& captured = Captured();
    std::lock_guard guard(captured.lock);
    if (!captured.facts) captured.facts = Capture();
    return *captured.facts;
}

}  // namespace

const std::string& OSName() { return TheFacts().osName; }
const std::string& Resolution() { return TheFacts().resolution; }
const std::string& SystemLanguage() { return TheFacts().systemLanguage; }
const std::string& AppVersion() { return TheFacts().appVersion; }
const std::string& DeviceModel() { return TheFacts().deviceModel; }
const std::string& ProcessorType() { return TheFacts().processorType; }
int SystemMemorySize() { return TheFacts().systemMemorySize; }
int GraphicMemorySize() { return TheFacts().graphicMemorySize; }
int OSMainVersion() { return TheFacts().osMainVersion; }
int OSSecondaryVersion() { return TheFacts().osSecondaryVersion; }

API::Platform GetPlatform() { return API::Platform::PLATFORM_GOOGLE; }

NetworkStatus GetNetworkStatus() {
    switch (Engine::SystemInfo::InternetReachability()) {
        case Engine::InternetReachability::NotReachable: return NetworkStatus::NoNetwork;
        case Engine::InternetReachability::ReachableViaCarrierDataNetwork: return NetworkStatus::Cellular;
        case Engine::InternetReachability::ReachableViaLocalAreaNetwork: return NetworkStatus::Wifi;
    }
    // Reached when the engine reports a value outside the three cases.
    return NetworkStatus::Unknown;
}

// Width over height, so portrait is below 1: 1080 by 2400 gives 0.45. The casts come first because
// integer division would give 0 there.
float GetScreenAspectRatio() {
    return static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height());
}

// References handed out earlier by the text getters dangle after this, so callers must not keep
// them across a reset.
void ResetForTests() {
    {
        CapturedFacts& captured = Captured();
        std::lock_guard guard(captured.lock);
        captured.facts.reset();
    }
    SetIsAmazonAppStore(false);
}

}  // namespace DadodeZOZ::Core::SDKUtil::Device
