#pragma once
// A marker on particle objects: game logic finds the particle objects of a
// template by it. It does nothing of its own.
#include "Engine/Scene/Behaviour.h"

class ParticleActive : public Engine::Behaviour {};
