#pragma once

namespace Engine {

// The platform the application runs on, as the application reports it.
enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer, LinuxEditor, WebGLPlayer };

}  // namespace Engine
