/*
 * Returns the first match in Members() order, passing over any whose Invoke is empty, so a
 * non-null result has something to call.
 */
#include "Engine/Code/StaticMethod.h"

namespace Engine::Code {

const Member* FindStaticMethod(const Type& type, std::string_view name) {
    for (const Member& member : type.Members()) {
        if (member.Name == name && member.MemberKind == Member::Kind::Method && member.IsStatic && member.IsPublic &&
            member.Invoke)
            return &member;
    }
    return nullptr;
}

}  // namespace Engine::Code
