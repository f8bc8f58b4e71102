#pragma once
// The audio module's categories; arrays of categories are indexed by it.
// Max is their count, not a category. Stored in settings as numbers.
namespace RovuzoVurozarur {

enum class AudioType { Sound = 0, UISound = 1, Music = 2, Voice = 3, Max = 4 };

// The member's name ("UISound"), which is also its mixer group's name.
const char* AudioTypeName(AudioType type);

}  // namespace RovuzoVurozarur
