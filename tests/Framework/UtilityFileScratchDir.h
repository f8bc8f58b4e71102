/*
 * Silences the console echo while a test runs and gives it a folder of its own, with helpers that
 * turn relative names into paths below it and write or read whole files.
 */
#pragma once
// A fresh folder per test, removed afterwards, for the file and path tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"
#include "tests/Support/ScratchDir.h"

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override { Engine::Console::SetEcho(false); }
    void TearDown() override { Engine::Console::SetEcho(true); }

    std::string PathOf(const std::string& relative) const { return (root / relative).string(); }
    static void Write(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string Read(const std::filesystem::path& path) { return Engine::File::ReadFile(path).value_or(""); }

    TestSupport::ScratchDir scratch{"utility"};
    // Stays below scratch: members are initialised in declaration order, and this reads
    // scratch.Path().
    std::filesystem::path root = scratch.Path();
};
