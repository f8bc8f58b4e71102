/*
 * Registers UIBase with the engine as an abstract Behaviour.
 */
#include "Launcher/Scripts/UIBase.h"

namespace Launcher {

ENGINE_REGISTER_ABSTRACT(UIBase, Engine::Behaviour);

}  // namespace Launcher
