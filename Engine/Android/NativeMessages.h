#pragma once
// Messages from native platform code to a named scene object: the Java side
// of an SDK answers by naming an object, one of its methods and one text
// argument ("[InstallReferrerCallbacks]", "OnInstallReferrerFetched",
// referrer). The scene layer connects the sink, finds the object by name and
// calls the method; this hook knows nothing of scenes.
//
// Threading: Send may be called from any thread and calls the sink on the
// sending thread, outside any lock. Who sends chooses the thread; the
// stand-in device sends on the main thread unless a test asks otherwise.
// A message sent while no sink is connected is dropped with a warning.
#include <functional>
#include <string>
#include <string_view>

namespace Engine::Android {

class NativeMessages {
public:
    using Sink = std::function<void(const std::string& objectName, const std::string& method, const std::string& text)>;

    // Connects the receiver; an empty sink disconnects it.
    static void SetSink(Sink sink);
    static void Send(std::string_view objectName, std::string_view method, std::string_view text);

    // Disconnects the sink. Tests only.
    static void Reset();
};

}  // namespace Engine::Android
