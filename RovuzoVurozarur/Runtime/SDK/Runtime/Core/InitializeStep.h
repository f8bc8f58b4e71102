#pragma once
namespace DadodeZOZ::Core {

// The points of the app's life at which every installed SDK module is given
// the chance to start its area; each runs at most once per process.
enum class InitializeStep {
    GameLaunch = 0,      // SDK::OnGameLaunch, awaited by the version check
    ShowingLoading = 1,  // SDK::OnShowLoading, left to the game logic
    GameAssetReady = 2,  // SDK::OnGameAssetReady, started by the preload
    LoginFinish = 3,     // SDK::OnUserLoginFinish, after the first automatic login
};

}  // namespace DadodeZOZ::Core
