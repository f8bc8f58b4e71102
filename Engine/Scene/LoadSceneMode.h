#pragma once
// How a scene load treats the scenes already loaded: Single replaces them,
// Additive adds to them. The scene manager and the package system's scene
// loads share this one type.
namespace Engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

}  // namespace Engine
