/*
 * Turns an audio category into its fixed name; a value outside the four categories, Max included,
 * gives "Max".
 */
#include "RovuzoVurozarur/Runtime/Module/Settings/AudioType.h"

namespace RovuzoVurozarur {

const char* AudioTypeName(AudioType type) {
    switch (type) {
        case AudioType::Sound: return "Sound";
        case AudioType::UISound: return "UISound";
        case AudioType::Music: return "Music";
        case AudioType::Voice: return "Voice";
        default: return "Max";
    }
}

}  // namespace RovuzoVurozarur
