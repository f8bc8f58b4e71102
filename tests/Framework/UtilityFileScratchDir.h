#pragma once
// A fresh folder per test, removed afterwards, for the file and path tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Console/Console.h"

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Console::SetEcho(false);
        root = std::filesystem::path(::testing::TempDir()) /
               ("utility-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        Engine::Console::SetEcho(true);
    }

    std::string PathOf(const std::string& relative) const { return (root / relative).string(); }
    static void Write(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream stream(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path root;
};
