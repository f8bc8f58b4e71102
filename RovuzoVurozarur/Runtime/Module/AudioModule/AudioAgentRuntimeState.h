#pragma once
namespace RovuzoVurozarur {

// A channel's state: None after creation, Loading while an asynchronous load
// runs, Playing, FadingOut before a stop or a take-over, End when free again.
enum class AudioAgentRuntimeState { None = 0, Loading = 1, Playing = 2, FadingOut = 3, End = 4 };

}  // namespace RovuzoVurozarur
