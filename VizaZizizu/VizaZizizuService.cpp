// The experiment store's service calls, its server clock and its event
// sequence (see VizaZizizu.h).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "BuildSettings/ExperimentService.h"
#include "Engine/App/Application.h"
#include "Engine/Core/Ascii.h"
#include "Engine/Core/Exception.h"
#include "Engine/Core/Guid.h"
#include "Engine/Net/WebRequest.h"
#include "Engine/Prefs/Prefs.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/TimeDate.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/NetworkCompressionUtil.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/ServerTimeHeader.h"
#include "VizaZizizu/VizaZizizu.h"
#include "VizaZizizu/VizaZizizuCompression.h"
#include "VizaZizizu/VizaZizizuEncryption.h"

namespace DadodeZOZ::VizaZizizu {
namespace {

using Engine::Console;
using Ordered = nlohmann::ordered_json;

// Main thread only, like the calls that read them.
std::string g_requestUrlForTests;
std::string g_eventUrlForTests;
// StartPost uses this only when it is above 0, so zero or a negative number leaves
// RequestTimeoutSeconds in force.
int g_requestTimeoutForTests = 0;
// Both hosts start from the build settings and are read anew for each call, so a change applies
// from the next call on and not to requests already in flight.
std::string g_paramsHost{BuildSettings::ExperimentParamsHost};
std::string g_eventsHost{BuildSettings::ExperimentEventsHost};

// `host` + `path`, or an error naming the setting when there is no host.
std::string Endpoint(const std::string& host, const char* path, const char* setting) {
    if (host.empty())
        throw Engine::Exception(std::string("the experiment service has no host (build setting ") + setting +
                                ", or the settings overlay's \"Experiments\")");
    // Drops one trailing slash because the paths begin with their own: "host/" and "/v1/dm/events"
    // give "host/v1/dm/events". Only one is dropped, so "host//" still yields a double slash.
    return (host.ends_with('/') ? host.substr(0, host.size() - 1) : host) + path;
}

std::int64_t DeviceNowMs() { return Core::SDKUtil::TimeDate::CurrentTimeInMilliseconds(); }

// Refuses an answer larger than the store takes in one go.
void CheckAnswerSize(const DMGetParamsResponse& config) {
    if (!config.params) return;
    const std::size_t topics = config.params->size();
    if (topics > VizaZizizu::MaxAnswerTopics)
        throw Engine::Exception("the answer holds " + std::to_string(topics) + " topics, more than the " +
                                std::to_string(VizaZizizu::MaxAnswerTopics) + " allowed");
    // The limit is on the sum over the topics: three topics of 4000 parameters make 12000 and are
    // refused, though each alone is under 10000.
    std::size_t params = 0;
    for (const auto& [topic, item] : *config.params) {
        if (!item) continue;
        // The names the store writes: the schema's, else the values'.
        params += item->schema ? item->schema->size() : item->values ? item->values->size() : 0;
    }
    if (params > VizaZizizu::MaxAnswerParams)
        throw Engine::Exception("the answer holds " + std::to_string(params) + " parameters, more than the " +
                                std::to_string(VizaZizizu::MaxAnswerParams) + " allowed");
}

// The request as logged: the device id stays out of the console.
std::string LoggedRequest(const DMGetParamsRequest& request) {
    // The mask is put on a JSON copy made for the console. The body that is sent is serialized
    // separately from the request and keeps the real device id.
    Ordered json = request;
    if (json.contains("deviceId")) json["deviceId"] = "***";
    return json.dump();
}

}  // namespace

// Takes both hosts as given. An empty one is not refused here but makes Endpoint throw at the next
// call that needs it.
void VizaZizizu::SetServiceHosts(std::string paramsHost, std::string eventsHost) {
    g_paramsHost = std::move(paramsHost);
    g_eventsHost = std::move(eventsHost);
}

std::string VizaZizizu::RequestUrl() {
    // The test address replaces host and path together, so no host needs to be configured while it
    // is set.
    if (!g_requestUrlForTests.empty()) return g_requestUrlForTests;
    return Endpoint(g_paramsHost, RequestPath, "SHELL_EXPERIMENT_PARAMS_HOST");
}

std::string VizaZizizu::EventUrl() {
    if (!g_eventUrlForTests.empty()) return g_eventUrlForTests;
    return Endpoint(g_eventsHost, EventPath, "SHELL_EXPERIMENT_EVENTS_HOST");
}

void VizaZizizu::SetServiceUrlsForTests(std::string requestUrl, std::string eventUrl) {
    g_requestUrlForTests = std::move(requestUrl);
    g_eventUrlForTests = std::move(eventUrl);
}

void VizaZizizu::SetRequestTimeoutForTests(int seconds) { g_requestTimeoutForTests = seconds; }

Platform VizaZizizu::GetPlatform() {
    // Every platform other than Android is reported as Ios, desktop ones included.
    return Engine::Application::Platform() == Engine::RuntimePlatform::Android ? Platform::Google : Platform::Ios;
}

// ---- the clock ----

std::int64_t VizaZizizu::GetServerTime() const {
    std::int64_t sum = 0;
    // Signed overflow would be undefined, so the sum is checked and pinned to the nearest end of
    // the range. It can only overflow when both parts have the same sign, so the sign of the
    // offset alone tells which end was passed.
    if (__builtin_add_overflow(DeviceNowMs(), _serverTimeOffset, &sum))
        return _serverTimeOffset > 0 ? std::numeric_limits<std::int64_t>::max()
                                     : std::numeric_limits<std::int64_t>::min();
    return sum;
}

void VizaZizizu::SaveServerTime(std::uint64_t serverTime) {
    // Computed before either member is written: when the time is out of range and this throws, the
    // previous clock stays whole, with the sync time and the offset still belonging together.
    const std::int64_t offset = Network::ServerTimeHeader::OffsetFrom(serverTime, DeviceNowMs());
    _lastSyncServerTime = static_cast<std::int64_t>(serverTime);
    _serverTimeOffset = offset;
}

// ---- the event sequence ----

void VizaZizizu::LoadDmSeq() {
    try {
        if (!Engine::Prefs::HasKey(DmSeqPrefKey)) return;
        const std::string text = Engine::Prefs::GetString(DmSeqPrefKey, "");
        std::uint64_t seq = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seq);
        // The whole text must be one decimal number that fits 64 bits: "42" loads as 42, while
        // "42x", "-1", an empty text or a number too large leave _dmSeq as it was.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) _dmSeq = seq;
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: Failed to load dm seq: ") + error.what());
        _dmSeq = 0;
    }
}

void VizaZizizu::SaveDmSeq() {
    try {
        Engine::Prefs::SetString(DmSeqPrefKey, std::to_string(_dmSeq));
        // A failed save counts as an error only when the preferences have a file to write to. The
        // throw is caught just below, so callers get a console line and no exception.
        if (!Engine::Prefs::Save() && !Engine::Prefs::File().empty())
            throw std::runtime_error("the preferences store did not save");
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: Failed to save dm seq: ") + error.what());
    }
}

// ---- the wire ----

std::string VizaZizizu::BuildBody(const std::string& json, bool& compressed) const {
    // Compresses before sealing, since enciphered bytes no longer shrink. The seal adds 28 bytes
    // (nonce and tag): JSON of 300 bytes that packs to 180 sets `compressed` and gives a body of
    // 208, while JSON of 100 bytes is under the gzip minimum and gives 128.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(json.data());
    const std::vector<std::uint8_t> packed = VizaZizizuCompression::CompressGZip({bytes, json.size()});
    compressed = packed.size() != json.size();
    const std::vector<std::uint8_t> blob = VizaZizizuEncryption::Encrypt(packed, _key);
    return {blob.begin(), blob.end()};
}

Engine::WebRequest& VizaZizizu::StartPost(const std::string& url, const std::string& json) {
    bool compressed = false;
    const std::string body = BuildBody(json, compressed);
    auto request = std::make_unique<Engine::WebRequest>(url, "POST");
    request->SetBody(Engine::RequestBody::Raw({body.begin(), body.end()}));
    const std::string platform = PlatformName(GetPlatform());
    request->SetRequestHeader("Content-Type", "application/json");
    request->SetRequestHeader("x-app-id", _appId);
    request->SetRequestHeader("x-client-version", Engine::Application::Version());
    request->SetRequestHeader("x-platform", platform);
    request->SetRequestHeader(
        "User-Agent", Engine::Application::Identifier() + "/" + platform + "/" + Engine::Application::Version());
    // Describes the text inside the sealed blob, not the body on the wire, hence a header of its
    // own: the receiver has to decipher first and unpack afterwards.
    if (compressed) request->SetRequestHeader("x-content-encoding", "gzip");
    request->SetRequestHeader("Accept-Encoding", "gzip");
    request->SetTimeout(g_requestTimeoutForTests > 0 ? g_requestTimeoutForTests : RequestTimeoutSeconds);
    // The answer is a blob of at most the transport's unpacked size cap.
    request->SetMaxBodyBytes(Network::NetworkCompressionUtil::MaxDecompressedBytes);
    // A redirect would carry the sealed body and the headers to another host.
    request->SetRedirects(Engine::WebRequest::Redirects::None);
    // The vector owns the request through a pointer, so the returned reference stays valid when
    // later calls make the vector grow. It ends at the Update that follows Release.
    _inFlight.push_back(std::move(request));
    return *_inFlight.back();
}

void VizaZizizu::Release(Engine::WebRequest* request) {
    // Kept until the next frame: the request is still completing its
    // operation when its completion callback runs.
    const auto found =
        std::find_if(_inFlight.begin(), _inFlight.end(), [&](const auto& held) { return held.get() == request; });
    // A request that is not in flight is ignored, so a second Release of the same one does
    // nothing.
    if (found == _inFlight.end()) return;
    _finished.push_back(std::move(*found));
    _inFlight.erase(found);
}

// Destroys the requests released since the last frame. References to them held by completion
// callbacks are dead from here on.
void VizaZizizu::Update() { _finished.clear(); }

// Sends one request and returns at once; the answer arrives later through OnParamsAnswer. The two
// early returns, for a store not initialized and for an empty userId, call neither callback. A
// failure while the request is being built reaches onError before this method returns.
void VizaZizizu::RefreshFromServer(const std::string& userId, const std::string& deviceId,
                                   const std::map<std::string, nlohmann::json>& userProperties,
                                   std::function<void()> onSuccess, std::function<void(const std::string&)> onError) {
    if (!_initialized) return;
    if (userId.empty()) {
        Console::Error("userId 不能为空!!!!!");
        return;
    }
    try {
        DMGetParamsRequest request;
        request.appId = _appId;
        request.playerId = userId;
        request.deviceId = deviceId;
        request.experiments = BuildExperimentsForRequest();
        request.userProperties = userProperties;
        Console::Info("VizaZizizu: GetParamsRequest (JSON) : " + LoggedRequest(request));

        // Resolved before StartPost, so a missing host fails before anything is sealed or added to
        // _inFlight.
        const std::string url = RequestUrl();
        Engine::WebRequest& web = StartPost(url, Ordered(request).dump());
        // The callback refers to this component and to the request that _inFlight owns. Release
        // comes after the answer has been read, because it gives the request up for destruction at
        // the next Update.
        web.Send()->OnCompleted(
            [this, &web, onSuccess = std::move(onSuccess), onError = std::move(onError)](Engine::AsyncOperation&) {
                OnParamsAnswer(web, onSuccess, onError);
                Release(&web);
            });
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu: Exception when refreshing config: ") + error.what());
        if (onError) onError(error.what());
    }
}

// Undoes BuildBody in reverse and stores the result only at the end: learn the clock, decipher,
// unpack, parse, check the size, apply. A throw at any step before ProcessServerConfig goes to
// onError with the stored parameters untouched.
void VizaZizizu::OnParamsAnswer(Engine::WebRequest& request, const std::function<void()>& onSuccess,
                                const std::function<void(const std::string&)>& onError) {
    if (request.Result() != Engine::WebRequestResult::Success) {
        Console::Error("VizaZizizu RefreshFromServer error: " + request.Error());
        if (onError) onError(request.Error());
        return;
    }
    try {
        if (const auto time = request.GetResponseHeader("x-server-time")) {
            if (const auto serverTime = Network::ServerTimeHeader::Parse(*time)) {
                // Has its own try so that an unusable time does not cost the parameters that came
                // with it. The clock is learnt before the body is opened, so it is kept even when
                // the body then fails to decipher.
                try {
                    SaveServerTime(*serverTime);
                } catch (const std::exception& error) {
                    Console::Error(error.what());  // a clock nobody can hold is not learnt
                }
            }
        }
        const std::vector<std::uint8_t>& body = request.Data();
        if (body.empty()) return;
        std::vector<std::uint8_t> plain = VizaZizizuEncryption::Decrypt(body, _key);
        const auto encoding = request.GetResponseHeader("x-content-encoding");
        // The header value is compared without regard to case. Bytes announced as gzip that do not
        // unpack come back unchanged and are left for ParseConfigJson to judge, while a stream
        // expanding past the cap throws and ends in the catch below.
        if (encoding && Engine::Ascii::EqualIgnoringCase(*encoding, "gzip"))
            plain = VizaZizizuCompression::DecompressGZip(plain);
        const DMGetParamsResponse config = ParseConfigJson({reinterpret_cast<const char*>(plain.data()), plain.size()});
        // Has to stay ahead of ProcessServerConfig: an oversized answer is refused before the
        // first row is written.
        CheckAnswerSize(config);
        Console::Info("VizaZizizu: Loaded AB test config from server.");
        ProcessServerConfig(config);
        if (onSuccess) onSuccess();
    } catch (const std::exception& error) {
        Console::Error(std::string("VizaZizizu RefreshFromServer process response error: ") + error.what());
        if (onError) onError(error.what());
    }
}

void VizaZizizu::LogEvent(const std::string& eventName, double value, const DMUserContext& userContext) {
    if (!_initialized) return;
    // Taken before the send and not given back on failure: after a stored 7 this event is 8, and
    // if its report fails the next one is still 9. A number is therefore not reused within a run,
    // but the service may see gaps.
    ++_dmSeq;
    ReportDMBatchRequest batch;
    batch.appId = _appId;
    batch.platform = PlatformName(GetPlatform());
    // Server time is the device clock plus the last learnt offset, which is 0 until an answer has
    // brought a time.
    batch.sentAtMs = GetServerTime();
    batch.user = userContext;
    batch.events.push_back(DMEventItem{Engine::NewGuid(), eventName, GetServerTime(), value, _dmSeq});
    try {
        const std::string url = EventUrl();
        Engine::WebRequest& web = StartPost(url, Ordered(batch).dump());
        // eventName is captured by value because the caller's string may be gone when the answer
        // arrives. Only a successful report writes the sequence to the preferences; it writes the
        // counter as it stands then, so with 8 and 9 both in flight the first success stores 9.
        web.Send()->OnCompleted([this, &web, eventName](Engine::AsyncOperation&) {
            if (web.Result() == Engine::WebRequestResult::Success) {
                Console::Info("VizaZizizu LogEvent DM [" + eventName + "] success");
                SaveDmSeq();
            } else {
                Console::Error("VizaZizizu LogEvent DM [" + eventName + "] error: " + web.Error());
            }
            Release(&web);
        });
    } catch (const std::exception& error) {
        // A missing host or a failed start ends here: the event is dropped with a console line,
        // and the caller is not told.
        Console::Error("VizaZizizu LogEvent DM [" + eventName + "] error: " + error.what());
    }
}

}  // namespace DadodeZOZ::VizaZizizu
