/*
 * The constructor makes the folder, Write fills it and the destructor deletes it; copying is off
 * because two owners would remove the same folder.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        _path = std::filesystem::temp_directory_path() /
                ("devhost-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() { std::filesystem::remove_all(_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    std::filesystem::path Write(const std::filesystem::path& relative, const std::string& content) const {
        // `relative` must not be absolute, or the `/` operator would drop `_path`.
        const auto file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps newlines as given, and the temporary stream closes here, before the
        // path is returned.
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path _path;
};
