/*
 * Takes each native message from the sink, carries it over to the main thread as a queued task,
 * and only there searches the scene and offers it to the components. Scene objects are therefore
 * never touched on the sender's thread.
 */
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Tracking/NativeMessageRoute.h"

#include "Engine/Android/NativeMessages.h"
#include "Engine/Scene/GameObject.h"
#include "RovuzoVurozarur/Runtime/Core/Log/Log.h"
#include "RovuzoVurozarur/Runtime/SDK/Runtime/Core/SDKUtil/MainThreadTask.h"

namespace DadodeZOZ::Tracking::NativeMessageRoute {
namespace {

void Deliver(const std::string& objectName, const std::string& method, const std::string& text) {
    Engine::Handle<Engine::GameObject> target = Engine::GameObject::Find(objectName);
    if (target) {
        // Components are asked in index order and the first that returns true ends the search, so
        // two receivers of one method never both get it.
        for (int i = 0; i < target->ComponentCount(); ++i) {
            auto* receiver = dynamic_cast<INativeMessageReceiver*>(&target->ComponentAt(i));
            if (receiver && receiver->ReceiveNativeMessage(method, text)) return;
        }
    }
    RovuzoVurozarur::Log::Warning("Native message " + objectName + "." + method + " has no receiver");
}

}  // namespace

void Connect() {
    // Answers from other threads wait in the queue: make sure it is drained.
    Core::SDKUtil::MainThreadTask::EnsureRegistered("NativeMessageRoute");
    Engine::Android::NativeMessages::SetSink(
        [](const std::string& objectName, const std::string& method, const std::string& text) {
            // Captured by value because the task can run after the sink's references have ended.
            Core::SDKUtil::MainThreadTask::Enqueue([=] { Deliver(objectName, method, text); }, false);
        });
}

}  // namespace DadodeZOZ::Tracking::NativeMessageRoute
