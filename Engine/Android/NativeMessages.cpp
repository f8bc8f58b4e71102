/*
 * Hands messages to one process-wide sink, which SetSink replaces and Send reads under the same
 * mutex.
 */
#include "Engine/Android/NativeMessages.h"

#include <memory>
#include <mutex>

#include "Engine/Console/Console.h"

namespace Engine::Android {
namespace {

struct SinkSlot {
    std::mutex mutex;
    std::shared_ptr<const NativeMessages::Sink> sink;
};

SinkSlot& Slot() {
    static SinkSlot* slot = new SinkSlot();  // leaked: device threads may still send during exit
    return *slot;
}

}  // namespace

void NativeMessages::SetSink(Sink sink) {
    // An empty function becomes a null pointer, so Send needs only one test.
    auto shared = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
    std::lock_guard lock(Slot().mutex);
    Slot().sink = std::move(shared);
}

void NativeMessages::Send(std::string_view objectName, std::string_view method, std::string_view text) {
    // The copy keeps the sink alive if another thread replaces it during the call, and calling it
    // unlocked lets a sink use SetSink or Send without deadlock.
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard lock(Slot().mutex);
        sink = Slot().sink;
    }
    if (!sink) {
        Console::Warning("Native message " + std::string(objectName) + "." + std::string(method) +
                         " dropped: no receiver is connected");
        return;
    }
    (*sink)(std::string(objectName), std::string(method), std::string(text));
}

void NativeMessages::Reset() { SetSink(nullptr); }

}  // namespace Engine::Android
