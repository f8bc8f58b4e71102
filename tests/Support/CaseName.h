#pragma once
// A parameterised test's name from its case's description, its words run
// together ("later map entry wins" -> "LaterMapEntryWins"), for the name
// generator of INSTANTIATE_TEST_SUITE_P. Readable and the same in every
// build, where the default would print the parameter's bytes.
#include <cctype>
#include <string>
#include <string_view>

namespace TestSupport {

inline std::string CaseName(std::string_view what) {
    std::string name;
    bool wordStart = true;
    for (char ch : what) {
        const bool alnum = std::isalnum(static_cast<unsigned char>(ch)) != 0;
        if (alnum) name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        wordStart = !alnum;
    }
    return name;
}

// The generator for cases with a `what` description.
struct CaseNameOfWhat {
    template <class Info>
    std::string operator()(const Info& info) const {
        return CaseName(info.param.what);
    }
};

}  // namespace TestSupport
