#pragma once
// NativeMessageRoute: carries the messages of native platform code
// (Engine::Android::NativeMessages) to the scene object they name. The
// message reaches the main thread through the main-thread queue (at once when
// it was sent on the main thread), where the first active object of that
// name is looked up and each of its components that is a
// INativeMessageReceiver is offered the method and its text argument. A
// message for an object that is gone, or a method nobody takes, is dropped
// with a warning.
//
// Threading: Connect on the main thread; messages may come from any thread.
#include <string>

namespace DadodeZOZ::Tracking {

// A component that answers native messages by method name.
class INativeMessageReceiver {
public:
    virtual ~INativeMessageReceiver() = default;
    // True when the method is one of this receiver's.
    virtual bool ReceiveNativeMessage(const std::string& method, const std::string& text) = 0;
};

namespace NativeMessageRoute {

// Connects the route as the native-message sink; again is harmless.
void Connect();

}  // namespace NativeMessageRoute
}  // namespace DadodeZOZ::Tracking
