#pragma once
// A Java exception thrown across the bridge. It carries the Java class of the
// exception and its detail, and reads as Java prints it:
// "java.lang.NoSuchMethodError: no static method ...", or the bare class
// name when there is no detail.
#include <string>

#include "Engine/Core/Exception.h"

namespace Engine::Android {

class JavaException : public Exception {
public:
    JavaException(std::string javaClassName, std::string detail);

    // The Java class of the exception, such as "java.lang.NoSuchMethodError".
    const std::string& JavaClassName() const { return _javaClassName; }
    const std::string& Detail() const { return _detail; }

private:
    std::string _javaClassName;
    std::string _detail;
};

}  // namespace Engine::Android
