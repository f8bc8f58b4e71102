#pragma once
// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes. Each one is made by mkdtemp, so two runs of the
// same test at once (or two tests of one fixture) never share a folder.
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "Engine/Core/File.h"

namespace TestSupport {

class ScratchDir {
public:
    // `label` starts the folder's name, to tell whose folder a leftover is.
    explicit ScratchDir(std::string_view label = "shell-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / Sanitized(label)).string() + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder " + pattern);
        _path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return _path / relative; }

    // Writes `content` to the file at `relative`, making its folders.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view content) const {
        const auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return file;
    }
    // The bytes of the file at `relative` (empty when there is none).
    std::string Read(const std::filesystem::path& relative) const {
        return Engine::File::ReadFile(_path / relative).value_or("");
    }

private:
    // Test names hold "/" (parameterised tests); a folder name may not.
    static std::string Sanitized(std::string_view label) {
        std::string name;
        for (char ch : label) name += std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' ? ch : '-';
        return name.empty() ? "scratch" : name;
    }

    std::filesystem::path _path;
};

}  // namespace TestSupport
