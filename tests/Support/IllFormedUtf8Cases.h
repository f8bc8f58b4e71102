#pragma once
// Texts that are not UTF-8, one of each kind, with what a reader makes of
// them under each of the two replacement rules the shell's readers follow:
// one U+FFFD for every byte of an ill-formed sequence, or one for its
// maximal subpart (the longest start of a well-formed sequence, else one
// byte). Shared by the table tests of every caller that reads UTF-8.
#include <string>

namespace TestSupport {

struct IllFormedUtf8Case {
    const char* kind;
    std::string text;
    std::string perByte;            // each ill-formed byte as U+FFFD
    std::string perMaximalSubpart;  // each maximal subpart as U+FFFD
    int starts;                     // bytes that do not continue a sequence: what counting takes for characters
};

#define R "\xEF\xBF\xBD"
inline const IllFormedUtf8Case kIllFormedUtf8[] = {
    {"well formed", "h\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80", "h\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80",
     "h\xC3\xA9\xE4\xB8\x96\xF0\x9F\x98\x80", 4},
    {"a byte that starts nothing", "a\xFFz", "a" R "z", "a" R "z", 3},
    {"a stray continuation byte", "\x80z", R "z", R "z", 1},
    {"a sequence cut at the end", "a\xE4\xB8", "a" R R, "a" R, 2},
    {"a sequence cut before a letter", "\xE4\xB8z", R R "z", R "z", 2},
    {"a four-byte sequence cut", "\xF0\x9F\x98", R R R, R, 1},
    {"an overlong two-byte form", "\xC0\x80", R R, R R, 1},
    {"an overlong three-byte form", "\xE0\x80\x80", R R R, R R R, 1},
    {"a surrogate", "\xED\xA0\x80", R R R, R R R, 1},
    {"past U+10FFFF", "\xF4\x90\x80\x80", R R R R, R R R R, 1},
};
#undef R

}  // namespace TestSupport
