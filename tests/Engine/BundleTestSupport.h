/*
 * Gives the package tests a fixture that rebuilds the global package system for each test and
 * moves its operations forward by hand. SetUp points the built-in and persistent roots into the
 * scratch folder, Pack writes a signed package, and Await runs the early-update stage until an
 * operation ends. The package system, the stage queue and the console echo are process-wide, so
 * they are put back after each test as well.
 */
#pragma once
// Shared set-up of the package system tests: a scratch folder, the package
// system with the development manifest key, the sample content packed on
// demand, and frame stepping.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Bundles/Build/PackageBuilder.h"
#include "Engine/Bundles/BundleSystem.h"
#include "Engine/Console/Console.h"
#include "Engine/Core/File.h"
#include "Engine/Loop/StageQueue.h"
#include "tests/Support/FrameLoop.h"
#include "tests/Support/ScratchDir.h"

namespace BundleTests {

namespace fs = std::filesystem;
using namespace Engine::Bundles;

// An unreadable file gives an empty string, not an error, so a wrong path shows up later as a
// failed comparison.
inline std::string ReadText(const fs::path& path) { return Engine::File::ReadFile(path).value_or(""); }

inline void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline const fs::path SampleSource = fs::path(SHELL_SOURCE_DIR) / "samples" / "Content";

class BundleFixture : public ::testing::Test {
protected:
    // Destroy comes first to drop a system left by an earlier test. The key and roots follow
    // Initialize and are in place before a test creates its package.
    void SetUp() override {
        Engine::Console::SetEcho(false);
        Engine::StageQueue::Reset();
        BundleSystem::Destroy();
        BundleSystem::Initialize();
        BundleSystem::SetManifestPublicKey(ReadText(SHELL_DEV_PUBLIC_KEY));
        BundleSystem::SetBuiltinRoot(root / "builtin");
        BundleSystem::SetPersistentRoot(root / "data");
    }

    void TearDown() override {
        BundleSystem::Destroy();
        Engine::StageQueue::Reset();
        Engine::Console::SetEcho(true);
    }

    // Signs with the private half of the key pair whose public half SetUp installs, so the packed
    // manifest passes verification.
    Build::PackResult Pack(const std::string& version, const fs::path& out, const fs::path& source = SampleSource) {
        return Build::PackageBuilder::Build({source, out, version, ReadText(SHELL_DEV_PRIVATE_KEY)});
    }
    fs::path BuiltinDir() const { return root / "builtin" / "Mirrowen"; }
    // Repeats the persistent root given in SetUp, so the two must be changed together.
    fs::path CacheDir() const { return root / "data" / BundleSystem::DefaultCacheFolderName / "Mirrowen"; }

    static void Frame() { Engine::StageQueue::RunPending(Engine::FrameStage::EarlyUpdate); }
    // Runs the bundle stage until `operation` is done, for at most 100 runs.
    template <class Op>
    static void Await(const std::shared_ptr<Op>& operation) {
        TestSupport::FrameLoop stage(0.0f, [](float) { Frame(); });
        // A failed ASSERT returns from Await alone. After a timeout the test is marked as failed,
        // but its caller carries on with an unfinished operation.
        ASSERT_TRUE(stage.Until(
            "the bundle operation", [&] { return operation->IsDone(); }, 100));
    }

    // The sample packed as the built-in v13, set up offline with its manifest loaded.
    std::shared_ptr<Package> OfflinePackage(OfflinePlayModeParameters parameters = {}) {
        Pack("v13", BuiltinDir());
        auto package = BundleSystem::CreatePackage("Mirrowen");
        auto init = package->InitializeAsync(parameters);
        Await(init);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(init->Status(), OperationStatus::Succeeded) << init->Error();
        auto update = package->UpdatePackageManifestAsync("v13");
        Await(update);
        EXPECT_EQ(update->Status(), OperationStatus::Succeeded) << update->Error();
        return package;
    }

    // Must stay declared before root, since members are initialised in declaration order and root
    // reads its path.
    TestSupport::ScratchDir scratch{"bundles"};
    fs::path root = scratch.Path();
};

}  // namespace BundleTests
