/*
 * Collects analytics events and delivers them to the backend in batches, keeping each in a stored
 * queue until it is accepted, refused for good or expired. CreateEventEnvelope numbers an event,
 * SendEvent queues it, and Update, called each frame, sends a batch; _isSending allows one batch
 * at a time. Storing has two steps: queue and number go into the preferences, then the preferences
 * are saved to their file. Initialize must run first, since it creates the queue and session state
 * that Update uses without a check. Deferred callbacks hold _self weakly and do nothing once the
 * tracker is gone.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BITracking.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <random>

#include "Engine/Core/Demangle.h"
#include "Engine/Loop/StageQueue.h"
#include "Engine/Loop/Time.h"
#include "Engine/Prefs/Prefs.h"
#include "Engine/Scene/Objects.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/Core/Utility/TextEncoding.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/LocaleCodes.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDK.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKConfiguration.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/Device.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Interface/INetwork.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Network/Protocol/EnumMember.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/Interface/IStorage.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Save/StorageCommon.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/BiQueueKeeper.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/EventId.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/TrackingClock.h"

namespace DadodeZOZ::Tracking {

namespace Log = RovuzoVurozarur::Log;
namespace {

using Core::SDK;

std::optional<std::uint64_t> ParseUnsigned(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must reach the end of the text, so "12a" gives none instead of 12; an empty,
    // negative or overflowing text gives none as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseVersion(std::string text) {
    // "1.4.2" becomes "142" and then 142, while "1.4b" or a number beyond 32 bits gives none. The
    // parameter is a copy, so erasing leaves the caller's text alone.
    std::erase(text, '.');
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string Text(const Save::NullableText& text) { return text.value_or(std::string()); }

// The text with every byte that is not part of valid UTF-8 replaced by
// U+FFFD: the backend refuses a whole batch over one text that is not UTF-8.
std::string ValidUtf8(std::string_view text) {
    return RovuzoVurozarur::TextEncoding::UTF8().GetString(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The standard name of the local time zone: the TZ setting, the system's
// configured zone, else UTC.
std::string TimeZoneName() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) return *tz == ':' ? tz + 1 : tz;
    std::string name;
    if (std::ifstream file("/etc/timezone"); file && std::getline(file, name) && !name.empty()) return name;
    return "UTC";
}

// The namespace-qualified class name, dotted; an exception thrown with a
// nested one reads as the class that was thrown.
std::string ExceptionTypeName(const std::exception& e) {
    std::string name = Engine::Demangle(typeid(e));
    // std::throw_with_nested wraps the thrown class in this library type, so
    // "std::_Nested_exception<A::B>" is cut to "A::B" and then dotted to "A.B".
    constexpr std::string_view Nested = "std::_Nested_exception<";
    if (name.starts_with(Nested) && name.ends_with('>'))
        name = name.substr(Nested.size(), name.size() - Nested.size() - 1);
    std::string dotted;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

std::mt19937& RetryRandom() {
    // Seeded once per process, so that clients which lost the backend at the same moment do not
    // retry in step.
    static auto& random = *new std::mt19937(std::random_device{}());  // leaked: ProcessState.h
    return random;
}

}  // namespace

BITracking::ExtraContext& BITracking::ExtraContextProvider() {
    static auto& provider = *new ExtraContext();  // leaked: ProcessState.h
    return provider;
}

BITracking::BITracking() = default;

BITracking::~BITracking() {
    if (_keeper) Engine::Destroy(_keeper);
}

void BITracking::Initialize() {
    _biEventQueue = std::make_unique<BiEventQueue>();
    _biEventQueue->LoadFromLocal();
    if (Engine::Prefs::HasKey(LOCAL_BI_EVENT_SEQ_KEY)) {
        if (const auto stored = ParseUnsigned(Engine::Prefs::GetString(LOCAL_BI_EVENT_SEQ_KEY))) _eventSeq = *stored;
    }
    // A stored number that did not read, or one older than the queue, must
    // not give again a number that a queued event holds.
    _eventSeq = std::max(_eventSeq, _biEventQueue->HighestAppendedSeq());
    // Nothing is reserved yet beyond the current number, so the first event reserves a fresh
    // block. With 40 stored and 57 in the queue, both fields start at 57 and the next event gets
    // 58.
    _seqReserved = _eventSeq;
    sessionState = std::make_unique<SessionState>(*this);
    _biEventQueue->SetAppendedListener([this] { ScheduleWriteAhead(); });
    AttachKeeper();
}

void BITracking::AttachKeeper() {
    _keeper = Engine::GameObject::Create("[BITracking]");
    Engine::DontDestroyOnLoad(_keeper);
    const auto keeper = _keeper->AddComponent<BiQueueKeeper>();
    keeper->store = [weak = std::weak_ptr(_self)] {
        if (const auto self = weak.lock()) (*self)->WriteAhead();
    };
    keeper->storeAtQuit = [weak = std::weak_ptr(_self)] {
        if (const auto self = weak.lock()) (*self)->StoreAtQuit();
    };
}

void BITracking::ScheduleWriteAhead() {
    // Events appended in one frame share one write at its end. The flag is cleared before that
    // write, so an event appended afterwards schedules a new one.
    if (_writeAheadScheduled) return;
    _writeAheadScheduled = true;
    Engine::StageQueue::Post(Engine::FrameStage::EndOfFrame, [weak = std::weak_ptr(_self)] {
        const auto self = weak.lock();
        if (!self) return;
        BITracking& tracking = **self;
        tracking._writeAheadScheduled = false;
        tracking.LocalBackupImmediately();
        tracking._storeFilePending = true;
        tracking.SaveStoreFile(false);
    });
}

bool BITracking::WriteAhead() {
    LocalBackupImmediately();
    _storeFilePending = true;
    return SaveStoreFile(true);
}

bool BITracking::StoreAtQuit() {
    // Tasks still waiting for the main thread get their turn first, so that events they append are
    // part of the last store.
    Core::SDKUtil::MainThreadTask::TaskUpdate();
    return WriteAhead();
}

// Answers true when nothing is pending or the save worked. Unless now is set, a save less than
// STORE_FILE_INTERVAL after the last attempt is put off; the pending flag stays set and Update
// asks again each frame.
bool BITracking::SaveStoreFile(bool now) {
    if (!_storeFilePending) return true;
    const double time = Engine::Time::RealtimeSinceStartup();
    if (!now && _lastStoreFileSave && time - *_lastStoreFileSave < STORE_FILE_INTERVAL) return false;
    // Set before the save, so a failing one is also retried only after the interval, not each
    // frame.
    _lastStoreFileSave = time;
    if (!Engine::Prefs::Save()) return false;
    _storeFilePending = false;
    _lastStoredSeq = _backedUpSeq;
    return true;
}

void BITracking::Update() {
    SaveStoreFile(false);
    const float dt = Engine::Time::DeltaTime();
    sessionTimer += dt;
    if (sessionTimer >= SESSION_CHECK_INTERVAL) {
        sessionTimer = 0;
        sessionState->UpdateSessionState();
    }

    if (_pendingTry) {
        _pendingTry->waitMs -= static_cast<double>(dt) * 1000.0;
        if (_pendingTry->waitMs <= 0) {
            // Taken out and cleared before the try, because TrySend sets a new pending try at once
            // when there is no network; clearing afterwards would lose it.
            PendingTry due = std::move(*_pendingTry);
            _pendingTry.reset();
            TrySend(std::move(due.request), due.retryCount);
        }
    }

    eventSendTimer += dt;
    // The timer is not reset on these early returns, so the check repeats each frame and a batch
    // leaves as soon as all conditions hold.
    if (!(eventSendTimer > EVENT_SENT_INTERVAL) || _isSending || !_biEventQueue->HasEventInQueue()) return;
    if (!SDK::Of<Network::IRemoteRequest>::CanGet() ||
        !SDK::Of<Network::IRemoteRequest>::Instance()->IsRequestCapable(false)) {
        return;
    }
    if (!SDK::Of<Save::IStorage>::CanGet()) return;

    eventSendTimer = 0;
    _isSending = true;
    _biEventQueue->PurgeExpired();
    std::vector<API::GameEventItem> batch = _biEventQueue->PeekBatch(BATCH_SIZE);
    // Purging can empty a queue that had events a moment ago; the flag must be released here or no
    // later batch could start.
    if (batch.empty()) {
        _isSending = false;
        return;
    }
    API::ReportGameBatchRequest request;
    request.set_app_id(Core::SDKConfiguration::Instance()->AppId);
    request.set_platform(API::EnumMember::Name(Core::SDKUtil::Device::GetPlatform()));
    request.set_sent_at_ms(TrackingNowMs());
    *request.mutable_user() = GetUserContext();
    for (auto& ev : batch) *request.add_events() = std::move(ev);
    SendEventsWithRetry(std::move(request), 0);
}

// A first try is sent at once; a retry is parked for Update to count down. _isSending stays true
// meanwhile, which keeps a second batch from starting and overwriting the parked one.
void BITracking::SendEventsWithRetry(API::ReportGameBatchRequest batchRequest, int retryCount) {
    if (retryCount > 0) {
        _pendingTry = PendingTry{std::move(batchRequest), retryCount, static_cast<double>(GetRetryDelayMs(retryCount))};
        return;
    }
    TrySend(std::move(batchRequest), retryCount);
}

void BITracking::TrySend(API::ReportGameBatchRequest batchRequest, int retryCount) {
    if (!SDK::Of<Network::INetwork>::CanGet()) {
        _isSending = false;  // no transport: the batch stays queued for a later flush
        return;
    }
    const auto network = SDK::Of<Network::INetwork>::Instance();
    if (!network->HasNetwork()) {
        // Waiting for the network does not use up retries: a count of 0 becomes 1 to get a delay,
        // and 2 stays 2.
        SendEventsWithRetry(std::move(batchRequest), std::max(retryCount, 1));
        return;
    }
    auto request = std::make_shared<API::ReportGameBatchRequest>(std::move(batchRequest));
    const std::weak_ptr<BITracking*> weak(_self);
    network->Send<API::ReportGameBatchRequest, API::ReportGameBatchResponse>(
        *request,
        [weak, request](std::shared_ptr<API::ReportGameBatchResponse>) {
            if (const auto self = weak.lock()) (*self)->BatchDone(*request);
        },
        [weak, request, retryCount](API::Error code, const std::string&,
                                    std::shared_ptr<API::ReportGameBatchResponse>) {
            const auto self = weak.lock();
            if (!self) return;
            BITracking& tracking = **self;
            // A batch refused for good is removed like a delivered one, since sending it again
            // would hold up the events behind it. After the last retry only the flag is released:
            // the events stay queued for a later batch.
            if (IsPoisonPillError(code)) {
                tracking.BatchDone(*request);
            } else if (retryCount < SEND_MAX_RETRY) {
                tracking.SendEventsWithRetry(std::move(*request), retryCount + 1);
            } else {
                tracking._isSending = false;
            }
        },
        API::ServiceType::SERVICE_TYPE_REPORT);
}

void BITracking::BatchDone(const API::ReportGameBatchRequest& batchRequest) {
    _biEventQueue->RemoveEvents(batchRequest.events());
    LocalBackupImmediately();
    _storeFilePending = true;  // saved at a later frame: a kill before it only sends the batch again
    _isSending = false;
}

API::GameEventItem BITracking::CreateEventEnvelope(const std::string& eventName,
                                                   const BiProperties* businessProperties) {
    API::GameEventPayload payload;
    if (businessProperties) {
        auto& properties = *payload.mutable_properties();
        for (const auto& [key, value] : *businessProperties) properties[ValidUtf8(key)] = ObjectToValue(value);
    }
    // With both numbers at 40, this event needs 41, so 40 + SEQ_RESERVE is stored first and the
    // following SEQ_RESERVE - 1 events need no such write. A restart can therefore leave gaps in
    // the numbers.
    if (_eventSeq + 1 > _seqReserved) {
        // Reserved in the store file before use: a process killed after this
        // point restarts above every number it could have given.
        _seqReserved = _eventSeq + SEQ_RESERVE;
        Engine::Prefs::SetString(LOCAL_BI_EVENT_SEQ_KEY, std::to_string(_seqReserved));
        Engine::Prefs::Save();
    }
    _eventSeq += 1;
    API::GameEventItem item;
    item.set_event_id(NewEventId());
    item.set_event_name(ValidUtf8(eventName));
    item.set_event_time_ms(TrackingNowMs());
    item.set_payload(payload.SerializeAsString());
    item.set_seq(_eventSeq);
    return item;
}

void BITracking::SendEvent(API::GameEventItem specificMsg, bool isVip) {
    _biEventQueue->AppendBiEvent(std::move(specificMsg), isVip);
    if (isVip) WriteAhead();
}

void BITracking::SendException(const std::exception& e, int depth, const std::string& protocol) {
    // A failure of the report call itself is not reported: it would queue another event for the
    // same failing call and feed itself.
    if (protocol == "ReportGameBatch") return;
    const std::string typeName = ExceptionTypeName(e);
    const std::string message = e.what();
    const std::string stack;  // C++ exceptions carry no stack trace
    BiProperties properties;
    if (!message.empty()) properties["Errmsg"] = message;
    if (!stack.empty()) properties["Stack"] = stack;
    if (!protocol.empty()) properties["Protocol"] = protocol;
    // The envelope is made before the error budget is checked, so a dropped error still uses up a
    // number.
    API::GameEventItem errorEvent = CreateEventEnvelope(typeName, &properties);
    Log::Error("Error Type: {0} , Msg : {1}\n Stack : {2}", typeName, message, stack);
    SendErrorEvent(std::move(errorEvent));
    // Started at depth 0, the walk handles up to five exceptions, depths 0 to 4. A nested one that
    // is not a std::exception ends it silently.
    if (depth > 3) return;
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        SendException(inner, depth + 1, protocol);
    } catch (...) {
    }
}

void BITracking::SendErrorEvent(API::GameEventItem errorEvent) {
    const std::int64_t now = TrackingNowMs();
    // A token budget limits error events: one token returns per second, up to ERROR_MAX_TOKENS,
    // and each event costs one. After 2500 ms, 0.5 tokens become 3.0 if the maximum allows, and
    // 2.0 remain once this event is queued. The first call has no earlier time to count from and
    // refills nothing.
    if (_errorLastRefillMs > 0) {
        _errorTokens =
            std::min(ERROR_MAX_TOKENS, _errorTokens + static_cast<double>(now - _errorLastRefillMs) / 1000.0);
    }
    _errorLastRefillMs = now;
    if (_errorTokens < 1.0) return;
    _errorTokens -= 1.0;
    SendEvent(std::move(errorEvent), false);
}

API::UserContext BITracking::GetUserContext() {
    // Built anew for each batch, so it tells the state at sending, not when the events were made.
    // Without storage the player id is empty and the install and marketing fields stay unset.
    API::UserContext user;
    std::shared_ptr<Save::StorageCommon> common;
    if (SDK::Of<Save::IStorage>::CanGet()) common = SDK::Of<Save::IStorage>::Instance()->Get<Save::StorageCommon>();
    user.set_player_id(common ? std::to_string(common->PlayerId()) : std::string());
    user.set_device_id(SDK::Env().DeviceId());
    user.set_session_id(sessionState ? sessionState->SessionId() : std::string());
    user.set_language_code(GetLanguageCodeFromSystemLanguage());
    user.set_timezone_name(TimeZoneName());
    user.set_os_version(Core::SDKUtil::Device::OSName());
    user.set_device_model(Core::SDKUtil::Device::DeviceModel());
    user.set_network_type([] {
        switch (Core::SDKUtil::Device::GetNetworkStatus()) {
            case Core::SDKUtil::Device::NetworkStatus::NoNetwork: return "NoNetwork";
            case Core::SDKUtil::Device::NetworkStatus::Cellular: return "Cellular";
            case Core::SDKUtil::Device::NetworkStatus::Wifi: return "Wifi";
            default: return "Unknown";
        }
    }());
    if (common) {
        user.set_country_code(Text(common->Region()));
        // Seconds to milliseconds, widened first so that the product is computed in 64 bits:
        // 1700000000 gives 1700000000000.
        user.set_install_time_ms(static_cast<std::int64_t>(common->InstalledAt()) * 1000);
        if (!Text(common->DeviceModel()).empty()) user.set_device_model(Text(common->DeviceModel()));
        const Save::StorageMarketing& marketing = common->Marketing();
        user.set_ad_id(Text(marketing.AdvertisingId()));
        user.set_media_source(Text(marketing.Network()));
        user.set_campaign_name(Text(marketing.Campaign()));
        user.set_install_channel(Text(marketing.GooglePlayInstallReferer()));
    }
    // The dotted version wins, and the version code stands in when it does not read as a number;
    // if neither does, the field stays unset.
    if (auto version = ParseVersion(SDK::Env().AppVersion())) {
        user.set_app_version(*version);
    } else if (auto code = ParseVersion(SDK::Env().AppVersionCode())) {
        user.set_app_version(*code);
    }
    if (const auto& provider = ExtraContextProvider()) {
        if (const auto extra = provider()) {
            for (const auto& [key, value] : *extra) (*user.mutable_extra_context())[key] = ObjectToValue(value);
        }
    }
    return user;
}

void BITracking::LocalBackupImmediately() {
    _biEventQueue->SaveToLocal();
    _backedUpSeq = _biEventQueue->HighestAppendedSeq();
    // The reserve, not the last number given: storing less would hand out
    // reserved numbers again after a restart.
    Engine::Prefs::SetString(LOCAL_BI_EVENT_SEQ_KEY, std::to_string(std::max(_seqReserved, _eventSeq)));
}

std::string BITracking::GetLanguageCodeFromSystemLanguage() {
    return Core::SDKUtil::GetLanguageCodeFromSystemLanguage();
}

google::protobuf::Value BITracking::ObjectToValue(const std::any& obj) {
    google::protobuf::Value value;
    // The stored type must match a branch exactly, so an unlisted type ends as an empty string.
    // Number values are doubles, exact for whole numbers up to 2^53, while unsigned 64-bit and the
    // 8- and 16-bit types go as decimal text: an int16 of 5 arrives as "5".
    const std::type_info& type = obj.type();
    if (!obj.has_value() || type == typeid(std::nullptr_t)) {
        value.set_null_value(google::protobuf::NULL_VALUE);
    } else if (type == typeid(std::int64_t)) {
        value.set_number_value(static_cast<double>(std::any_cast<std::int64_t>(obj)));
    } else if (type == typeid(std::int32_t)) {
        value.set_number_value(std::any_cast<std::int32_t>(obj));
    } else if (type == typeid(std::uint32_t)) {
        value.set_number_value(std::any_cast<std::uint32_t>(obj));
    } else if (type == typeid(double)) {
        value.set_number_value(std::any_cast<double>(obj));
    } else if (type == typeid(float)) {
        value.set_number_value(std::any_cast<float>(obj));
    } else if (type == typeid(bool)) {
        value.set_bool_value(std::any_cast<bool>(obj));
    } else if (type == typeid(std::string)) {
        value.set_string_value(ValidUtf8(std::any_cast<const std::string&>(obj)));
    } else if (type == typeid(const char*)) {
        const char* text = std::any_cast<const char*>(obj);
        value.set_string_value(text ? ValidUtf8(text) : "");
    } else if (type == typeid(std::optional<std::string>)) {
        const auto& text = std::any_cast<const std::optional<std::string>&>(obj);
        if (text)
            value.set_string_value(ValidUtf8(*text));
        else
            value.set_null_value(google::protobuf::NULL_VALUE);
    } else if (type == typeid(std::int16_t)) {
        value.set_string_value(std::to_string(std::any_cast<std::int16_t>(obj)));
    } else if (type == typeid(std::uint16_t)) {
        value.set_string_value(std::to_string(std::any_cast<std::uint16_t>(obj)));
    } else if (type == typeid(std::int8_t)) {
        value.set_string_value(std::to_string(std::any_cast<std::int8_t>(obj)));
    } else if (type == typeid(std::uint8_t)) {
        value.set_string_value(std::to_string(std::any_cast<std::uint8_t>(obj)));
    } else if (type == typeid(std::uint64_t)) {
        value.set_string_value(std::to_string(std::any_cast<std::uint64_t>(obj)));
    } else {
        value.set_string_value("");  // a type without a text form here
    }
    return value;
}

int BITracking::GetRetryDelayMs(int retryCount) {
    // Retry 1 waits the base, retry 2 twice and retry 3 four times the base, up to RETRY_MAX_MS.
    // The exponent is held to 0 to 30 so that a high count cannot push the 64-bit shift out of
    // range.
    const int exponent = std::clamp(retryCount - 1, 0, 30);
    const std::int64_t backoff =
        std::min<std::int64_t>(static_cast<std::int64_t>(RETRY_BASE_MS) << exponent, RETRY_MAX_MS);
    // Added after the cap, so the delay can pass RETRY_MAX_MS by up to RETRY_JITTER_MS - 1.
    std::uniform_int_distribution<int> jitter(0, RETRY_JITTER_MS - 1);
    return static_cast<int>(backoff) + jitter(RetryRandom());
}

bool BITracking::IsPoisonPillError(API::Error code) {
    // Each set bit of the mask marks one code: 3, 5, 9, 12 and 16 answer true. The range test
    // comes first because shifting by a negative or too large count is undefined.
    const int value = static_cast<int>(code);
    return value >= 0 && value <= 16 && ((0x11228 >> value) & 1) != 0;
}

}  // namespace DadodeZOZ::Tracking
