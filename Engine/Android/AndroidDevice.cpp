/*
 * Keeps the state of one scripted Android device for the whole process, guarded by a single mutex.
 * The Detail functions serve the Java classes, which read the profile and append records; the
 * AndroidDevice functions script that state and hand back copies of it. An install-referrer query
 * copies the answer together with the current generation number and passes both through
 * SendAfterFrames and SendAnswer. Reset raises the generation, so answers still waiting drop
 * themselves, then joins worker threads already started. The mutex is not recursive, so sending,
 * joining and scripted throws happen without holding it.
 */
#include "Engine/Android/AndroidDevice.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "Engine/Android/Detail/DeviceState.h"
#include "Engine/Android/Detail/JavaClassModel.h"
#include "Engine/Android/NativeMessages.h"
#include "Engine/Loop/StageQueue.h"

namespace Engine::Android {
namespace {

struct State {
    std::mutex mutex;
    DeviceProfile profile;
    std::map<std::string, JavaException, std::less<>> failures;
    std::vector<std::string> calls;
    std::vector<Vibration> vibrations;
    std::vector<Intent> startedIntents;
    std::vector<ReferrerQuery> referrerQueries;
    std::vector<std::thread> answerThreads;
    // Bumped by Reset, so answers scheduled before it are never sent.
    std::uint64_t generation = 0;
};

State& Device() {
    // Destroying the state at exit would also destroy answerThreads, and a std::thread that is
    // still joinable then ends the process through std::terminate.
    static State* state = new State();  // leaked: answers may still be queued during exit
    return *state;
}

void SendAnswer(std::uint64_t generation, const ReferrerQuery& query, const std::string& referrer,
                AnswerThread thread) {
    // Sends on the calling thread: the Update callback after a delay, or the thread that made the
    // query when there is none. No lock is held, so the receiver may call the device again.
    if (thread == AnswerThread::Main) {
        NativeMessages::Send(query.ObjectName, query.MethodName, referrer);
        return;
    }
    State& device = Device();
    std::lock_guard lock(device.mutex);
    // Check and registration share one lock, so a worker is either listed before Reset raises the
    // generation, and can be joined, or is not started at all.
    if (generation != device.generation) return;
    device.answerThreads.emplace_back(
        [query, referrer] { NativeMessages::Send(query.ObjectName, query.MethodName, referrer); });
}

// Waits `frames` Update passes of the main thread, then sends.
void SendAfterFrames(int frames, std::uint64_t generation, ReferrerQuery query, std::string referrer,
                     AnswerThread thread) {
    // Captures by copy because the callback outlives this call. With frames = 3 the callbacks
    // carry 3, 2 and 1, and the third one sends.
    StageQueue::Post(FrameStage::Update, [=] {
        {
            State& device = Device();
            // The lock ends with this block because SendAnswer may take the same mutex again.
            std::lock_guard lock(device.mutex);
            if (generation != device.generation) return;
        }
        if (frames > 1)
            SendAfterFrames(frames - 1, generation, query, referrer, thread);
        else
            SendAnswer(generation, query, referrer, thread);
    });
}

std::vector<std::thread> TakeAnswerThreads() {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    // Moving the list out under the lock gives each thread to exactly one caller and lets that
    // caller join without the mutex.
    return std::exchange(device.answerThreads, {});
}

}  // namespace

namespace Detail {

DeviceProfile CurrentProfile() {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    return device.profile;
}

void EnterCall(const std::string& javaMethod) {
    std::optional<JavaException> failure;
    {
        State& device = Device();
        std::lock_guard lock(device.mutex);
        // Recorded before the failure lookup, so a call that throws is counted too.
        device.calls.push_back(javaMethod);
        if (auto found = device.failures.find(javaMethod); found != device.failures.end()) failure = found->second;
    }
    if (failure) throw *failure;
}

void RecordVibration(const Vibration& vibration) {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    device.vibrations.push_back(vibration);
}

void RecordStartedIntent(const Intent& intent) {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    device.startedIntents.push_back(intent);
}

void QueryInstallReferrer(const std::string& objectName, const std::string& methodName) {
    ReferrerQuery query{objectName, methodName};
    InstallReferrerAnswer answer;
    std::uint64_t generation;
    {
        // One lock covers the record, the answer and the generation, so a concurrent Reset or
        // SetProfile cannot mix old and new values.
        State& device = Device();
        std::lock_guard lock(device.mutex);
        device.referrerQueries.push_back(query);
        answer = device.profile.InstallReferrer;
        generation = device.generation;
    }
    // The query stays recorded even when nothing is sent. An empty string still counts as a
    // referrer and is sent.
    if (!answer.Referrer) return;
    if (answer.DelayFrames <= 0)
        SendAnswer(generation, query, *answer.Referrer, answer.Thread);
    else
        SendAfterFrames(answer.DelayFrames, generation, std::move(query), *answer.Referrer, answer.Thread);
}

}  // namespace Detail

DeviceProfile AndroidDevice::Profile() { return Detail::CurrentProfile(); }

void AndroidDevice::SetProfile(DeviceProfile profile) {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    device.profile = std::move(profile);
}

void AndroidDevice::ThrowOn(std::string_view javaMethod, JavaException exception) {
    // The last dot splits class from method: "android.content.Intent.<init>" gives
    // "android.content.Intent" and "<init>". A name without a dot is rejected below.
    const auto dot = javaMethod.rfind('.');
    const Detail::JavaClassDef* javaClass =
        dot == std::string_view::npos ? nullptr : Detail::FindClassDef(javaMethod.substr(0, dot));
    // Matches by name alone, so one entry covers all overloads, and a method newer than the
    // profile's SdkInt can be scripted too.
    const bool known =
        javaClass && std::any_of(javaClass->Methods.begin(), javaClass->Methods.end(),
                                 [&](const Detail::JavaMethod& m) { return m.Name == javaMethod.substr(dot + 1); });
    if (!known) throw std::invalid_argument("the device has no Java method " + std::string(javaMethod));
    State& device = Device();
    std::lock_guard lock(device.mutex);
    device.failures.insert_or_assign(std::string(javaMethod), std::move(exception));
}

std::vector<std::string> AndroidDevice::Calls() {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    return device.calls;
}

int AndroidDevice::CallCount(std::string_view javaMethod) {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    return static_cast<int>(std::count(device.calls.begin(), device.calls.end(), javaMethod));
}

std::vector<Vibration> AndroidDevice::Vibrations() {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    return device.vibrations;
}

std::vector<Intent> AndroidDevice::StartedIntents() {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    return device.startedIntents;
}

std::vector<ReferrerQuery> AndroidDevice::ReferrerQueries() {
    State& device = Device();
    std::lock_guard lock(device.mutex);
    return device.referrerQueries;
}

void AndroidDevice::JoinAnswerThreads() {
    for (std::thread& thread : TakeAnswerThreads()) thread.join();
}

void AndroidDevice::Reset() {
    {
        State& device = Device();
        std::lock_guard lock(device.mutex);
        // Raised under the lock that clears the records, so no worker of the old generation can be
        // added once the lock is released. The join must follow the unlock, as TakeAnswerThreads
        // locks again.
        ++device.generation;
        device.profile = {};
        device.failures.clear();
        device.calls.clear();
        device.vibrations.clear();
        device.startedIntents.clear();
        device.referrerQueries.clear();
    }
    JoinAnswerThreads();
}

}  // namespace Engine::Android
