/*
 * Appends an exception as its run-time type name, which typeid reads through the polymorphic
 * reference, then its message.
 */
#include "RovuzoVurozarur/Runtime/Core/Utility/Text/FormatArg.h"

#include <typeinfo>

#include "Engine/Core/Demangle.h"

namespace RovuzoVurozarur::Utility::Text::Detail {

void AppendException(std::string& out, const std::exception& exception) {
    out += Engine::DottedName(typeid(exception));
    out += ": ";
    out += exception.what();
}

}  // namespace RovuzoVurozarur::Utility::Text::Detail
