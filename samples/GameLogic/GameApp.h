#pragma once
// The sample game logic's entry type. The boot finds it by the name "GameApp"
// in the main game-logic module and calls its static `Entrance`.
#include "Engine/Code/CodeModule.h"

class GameApp {
public:
    // Called once, on the main thread, with the game-logic modules the boot
    // loaded, in load order.
    static void Entrance(const Engine::Code::CodeModuleList& modules);
};
