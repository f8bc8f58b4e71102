/*
 * Joins class name and detail into the message of the exception and stores both parts.
 */
#include "Engine/Android/JavaException.h"

#include <utility>

namespace Engine::Android {

namespace {
std::string JavaText(const std::string& javaClassName, const std::string& detail) {
    return detail.empty() ? javaClassName : javaClassName + ": " + detail;
}
}  // namespace

// The base is initialised first, so JavaText reads both strings before they are moved.
JavaException::JavaException(std::string javaClassName, std::string detail)
    : Exception(JavaText(javaClassName, detail)),
      _javaClassName(std::move(javaClassName)),
      _detail(std::move(detail)) {}

}  // namespace Engine::Android
