#pragma once
// How a package finds its files (see InitializeParameters). A plain enum: any
// thread.

namespace Engine::Bundles {

// Where a package's files come from.
enum class PlayMode {
    EditorSimulateMode = 0,  // straight from the content source folder
    OfflinePlayMode = 1,     // the app's built-in folder only
    HostPlayMode = 2,        // built-in folder plus a cache filled from the content host
    WebPlayMode = 3,         // the web server the app is served from, plus the content host
    CustomPlayMode = 4,      // reserved for the app's own file systems
};

}  // namespace Engine::Bundles
